// The entry and post-match resolvers' decision tables, over a private data folder and stored preferences.
#include "app/routing/DeepLinkPayload.h"
#include "app/routing/EntryIntentResolver.h"
#include "app/routing/PostMatchIntentResolver.h"
#include "app/routing/PostMatchPrompts.h"
#include "app/routing/ShowGuestRegistrationPromptIntent.h"
#include "app/routing/ShowRatingPromptIntent.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/AppState.h"
#include "foundation/storage/LocalDB.h"
#include "foundation/storage/LocalDBSettings.h"
#include "net/auth/Authenticator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Kavo::Navigation::Intents;
namespace Auth = Tavrin::Network::Auth;

// Gives each test its own storage, since the signed-in user, preferences, paths and sign-in check
// are process-wide and would otherwise carry over from one test to the next.
class ResolversTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array, because mkdtemp replaces the X characters in place to form a
        // unique directory name.
        char tmpl[] = "/tmp/resolvers-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::Paths::SetPersistentDataPath(dir);
        engine::Prefs::UseFile(dir / "prefs.json");
        // AppState learns whether somebody is signed in through this callback, so SignIn and
        // Authenticator::Reset take effect without touching the state object.
        app::AppState::SetSignedInCheck([] { return Auth::Authenticator::User() != nullptr; });
    }
    void TearDown() override {
        Auth::Authenticator::Reset();
        app::AppState::SetSignedInCheck(nullptr);
        engine::Paths::Reset();
        // The error_code form reports a failed removal here instead of throwing out of the
        // teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Signed in as a user whose stats say new (no XP) or returning.
    static void SignIn(bool newUser) {
        Tavrin::Network::Api::UserDataModel model;
        model.stats.emplace();
        model.stats->xp = newUser ? 0 : 250;
        Auth::Authenticator::SetUser(std::make_shared<Tavrin::Network::Models::User>(&model));
    }
    // Tells whether a prompt intent was built with claimables by comparing plan lengths. The
    // variant built with false has five actions and the one built with true has six, the extra one
    // being the SkyRewards screen. Intents other than the two prompts give false.
    static bool ClaimablesOf(const Intent& intent) {
        if (auto* g = dynamic_cast<const ShowGuestRegistrationPromptIntent*>(&intent)) {
            return g->ToPlan()->Actions.size() > ShowGuestRegistrationPromptIntent(false).ToPlan()->Actions.size();
        }
        auto* r = dynamic_cast<const ShowRatingPromptIntent*>(&intent);
        return r != nullptr && r->ToPlan()->Actions.size() > ShowRatingPromptIntent(false).ToPlan()->Actions.size();
    }

    std::filesystem::path dir;
};

// Rows set several conditions at once to pin down their order: sign-in, running match, deep link,
// new user on a first launch, claimables, then cold start. The second row, for example, also has a
// deep link and claimables, yet must give start_match.
TEST_F(ResolversTest, TheEntryIsTheFirstRuleThatHolds) {
    struct Row {
        const char* name;
        bool signedIn, newUser, firstInteraction, returning, deepLink, claimables;
        std::string expected;
    };
    for (const Row& r : {
             Row{"nobody signed in, whatever else holds", false, true, true, true, true, true, "show_login"},
             Row{"a match still running", true, true, true, true, true, true, "start_match"},
             Row{"a deep link", true, true, true, false, true, true, "deeplink"},
             Row{"a new user's first launch comes before claimables", true, true, true, false, false, true,
                 "start_onboarding"},
             Row{"the same user once the first interaction is stored", true, true, false, false, false, true,
                 "open_claimables"},
             Row{"a returning user on a first launch of this device", true, false, true, false, false, false,
                 "cold_start"},
             Row{"nothing else", true, false, false, false, false, false, "cold_start"},
         }) {
        SCOPED_TRACE(r.name);
        // The user and the preferences outlive a loop pass, so both are cleared before the row
        // sets its own.
        Auth::Authenticator::Reset();
        engine::Prefs::DeleteAll();
        if (r.signedIn) {
            SignIn(r.newUser);
        }
        // Only false is written. A first launch is represented by the missing preference, which is
        // why DeleteAll has to come first.
        if (!r.firstInteraction) {
            app::AppLaunchContext::SetFirstInteraction(false);
        }
        app::AppLaunchContext ctx;
        ctx.ReturningFromMatch = r.returning;
        ctx.UserHasClaimables = r.claimables;
        if (r.deepLink) {
            // A payload with nothing filled in is enough here; the expected result depends on its
            // presence.
            ctx.DeepLink = std::make_shared<DeepLinkPayload>();
        }
        app::AppState state;
        const std::shared_ptr<Intent> intent = EntryIntentResolver::Resolve(ctx, state);
        // Stops the test before the pointer is used on the next line.
        ASSERT_NE(intent, nullptr);
        EXPECT_EQ(intent->Id(), r.expected);
        // A start_match intent can also be built without the initialization requirement under the
        // same id, so the id alone would not tell the two apart.
        if (r.expected == "start_match") {
            EXPECT_TRUE(intent->RequiresInitialization());
        }
    }
}

// The last column of each row counts calls to the rating check: 0 when the guest prompt is due,
// even though the rating is due as well, and 1 in the other rows.
TEST_F(ResolversTest, AFinishedMatchAsksTheGuestPromptFirstAndTheRatingOnlyWhenTheGuestPromptIsNotDue) {
    struct Row {
        const char* name;
        bool guestDue, ratingDue, claimables;
        std::string expected;
        int ratingAsked;
    };
    for (const Row& r : {
             Row{"guest prompt due with claimables", true, true, true, "show_guest_registration_prompt", 0},
             Row{"rating due", false, true, false, "show_rating_prompt", 1},
             Row{"rating due with claimables", false, true, true, "show_rating_prompt", 1},
             Row{"neither, claimables", false, false, true, "open_claimables_frommatch", 1},
             Row{"neither, no claimables", false, false, false, "match_result", 1},
         }) {
        SCOPED_TRACE(r.name);
        SignIn(false);
        // Fresh for each row, so the expected count is that of a single Resolve.
        int ratingAsked = 0;
        PostMatchPrompts::guestRegistrationDue = [&] { return r.guestDue; };
        PostMatchPrompts::ratingDue = [&] {
            ++ratingAsked;
            return r.ratingDue;
        };
        app::AppState state;
        state.SetIsMatchComplete(true);
        state.SetUserHasClaimables(r.claimables);
        const std::shared_ptr<Intent> intent = PostMatchIntentResolver::Resolve(state);
        EXPECT_EQ(intent->Id(), r.expected);
        EXPECT_EQ(ratingAsked, r.ratingAsked);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test for the two prompt intents. For the other rows the id already tells whether
        // claimables were seen.
        if (r.expected.rfind("show_", 0) == 0) {
            EXPECT_EQ(ClaimablesOf(*intent), r.claimables);
        }
    }
    // Nobody signed in: back to the boot, the prompts not asked.
    Auth::Authenticator::Reset();
    bool asked = false;
    // The assignment records the call and also answers that the prompt is due, so asking it would
    // be noticed. The match is marked complete, leaving the missing user as the reason for going
    // to the boot.
    PostMatchPrompts::guestRegistrationDue = [&] { return asked = true; };
    app::AppState state;
    state.SetIsMatchComplete(true);
    EXPECT_EQ(PostMatchIntentResolver::Resolve(state)->Id(), "return_to_bootstrap");
    EXPECT_FALSE(asked);
}

// The state is never marked as match complete. The first Resolve sets the tutorial flag and saves
// it; the second runs with the flag already set and must still lead to the lobby.
TEST_F(ResolversTest, AMatchLeftWithoutAResultIsTheTutorialOnceAndThenGoesToTheLobby) {
    SignIn(false);
    app::AppState state;
    EXPECT_EQ(PostMatchIntentResolver::Resolve(state)->Id(), "return_to_lobby");
    EXPECT_TRUE(state.TutorialCompleted());
    // Read back from the database to show that the flag was saved and not just changed in memory.
    const std::optional<app::AppState> stored = foundation::LocalDB::Queries::GetAppState();
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->TutorialCompleted());
    EXPECT_EQ(PostMatchIntentResolver::Resolve(state)->Id(), "return_to_lobby");
}

// The choice is the lowest entry fee among online tables, and on a tie the earlier one in the
// list: with fees 500, 100 and 100 it is a100, not b100.
TEST_F(ResolversTest, ANewUserAfterTheTutorialIsSentToTheCheapestOnlineTable) {
    struct Row {
        const char* name;
        std::vector<std::tuple<std::string, bool, int>> tables;
        std::string selected;
    };
    for (const Row& r : {
             Row{"fees 500, 100, 100: the first of 100", {{"t500", true, 500}, {"a100", true, 100}, {"b100", true, 100}},
                 "a100"},
             Row{"an offline table is cheaper but not taken", {{"off", false, 10}, {"on", true, 300}}, "on"},
             Row{"no online table", {{"off", false, 10}}, ""},
         }) {
        SCOPED_TRACE(r.name);
        SignIn(true);
        std::vector<Tavrin::Network::Api::TableItem> items;
        for (const auto& [key, online, fee] : r.tables) {
            Tavrin::Network::Api::TableItem t;
            t.key = key;
            t.isOnline = online;
            t.entryFee = fee;
            items.push_back(t);
        }
        // The database is shared by the rows. The last row expects no choice, which holds only if
        // this call drops the online table of the row before.
        foundation::LocalDB::Queries::Settings::UpdateTableSettings(items);
        app::AppState state;
        // A recognisable starting value: with no online table the selection must become empty, and
        // leaving it untouched would show as "before".
        state.SetSelectedGameTableId("before");
        EXPECT_EQ(PostMatchIntentResolver::Resolve(state)->Id(), "start_matchmake");
        EXPECT_EQ(state.SelectedGameTableId(), r.selected);
        // The table chosen after the save is not stored.
        EXPECT_EQ(foundation::LocalDB::Queries::GetAppState()->SelectedGameTableId(), "before");
    }
}

} // namespace
