/*
 * Checks how the application state is turned into JSON and back: stored text must survive a round
 * trip, and bad text must give an error that names the path to the fault. Two members do not come
 * from the file: the game provider is neither written nor read, and the login flag is asked from a
 * static check each time. That check is shared by all states, so the fixture clears it after each
 * test.
 */
#include "foundation/state/AppState.h"
#include "match/offline/OfflineGameProvider.h"
#include "tests/foundation/models/RecordFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using app::AppState;
namespace json = pool::json;
using records_test::ExpectByteRoundTrip;
using records_test::ReadError;
using records_test::ReadFixture;

class AppStateTest : public ::testing::Test {
protected:
    // The login test installs a lambda that refers to a local variable; left in place, the static
    // check would call it after that variable is gone.
    void TearDown() override { AppState::SetSignedInCheck(nullptr); }
};

TEST_F(AppStateTest, StoredStateRoundTripsByteForByte) {
    auto s = ExpectByteRoundTrip<AppState>("tests/foundation/state/fixtures/AppState.json");
    EXPECT_TRUE(s.IsNetworkInitialized()); // forcing it off on load is the local database's step
    EXPECT_TRUE(s.TutorialCompleted());
    EXPECT_EQ(s.SelectedGameTableId(), "TABLE_02");
    ASSERT_NE(s.Loadout(), nullptr);
    EXPECT_EQ(s.Loadout()->loadout[1].key, "INVENTORY_FRAME_004");
    EXPECT_TRUE(s.IsMatchComplete());
    EXPECT_TRUE(s.UserHasClaimables());
    EXPECT_FALSE(s.LastStartedMatch());
}

TEST_F(AppStateTest, LastStartedMatchKeepsEveryMemberOfTheMatch) {
    auto match = json::ParseJson(ReadFixture("tests/sim/state/fixtures/match_full.json"));
    ASSERT_TRUE(match.Ok()) << match.GetError().Text();
    json::Json stored = json::ParseJson(ReadFixture("tests/foundation/state/fixtures/AppState.json")).Value();
    // The full match is put into the stored state as plain JSON, so no AppState code has touched
    // it before the read under test.
    stored["LastStartedMatch"] = match.Value();

    auto s = json::Read<AppState>(stored);
    ASSERT_TRUE(s.Ok()) << s.GetError().Text();
    ASSERT_TRUE(s->LastStartedMatch());
    EXPECT_FALSE(s->LastStartedMatch()->matchId.empty());
    // Comparing whole trees catches a member lost anywhere in the match, whether on reading or on
    // writing, without naming each one here.
    EXPECT_EQ(json::ToJson(s.Value()), stored);
}

TEST_F(AppStateTest, FreshStateHasAnEmptyLoadoutAndWritesEveryKeyButTheProvider) {
    AppState s;
    // A provider is set on purpose, so its absence from the exact text below shows that it is left
    // out and not just empty.
    s.SetGameProvider(std::make_shared<match::OfflineGameProvider>());
    ASSERT_NE(s.Loadout(), nullptr);
    EXPECT_TRUE(s.Loadout()->equipables.empty());
    EXPECT_EQ(json::Write(s), R"({"IsNetworkInitialized":false,"TutorialCompleted":false,"SelectedGameTableId":"",)"
                              R"("Loadout":{"equipables":[],"consumables":[],"loadout":[]},"IsMatchComplete":false,)"
                              R"("UserHasClaimables":false,"LastStartedMatch":null,"IsLoggedIn":false})");
    // Reading never brings a provider back.
    auto again = json::Parse<AppState>(json::Write(s));
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again->GameProvider(), nullptr);
}

TEST_F(AppStateTest, IsLoggedInFollowsTheSignedInCheckNotTheFile) {
    bool signedIn = false;
    AppState::SetSignedInCheck([&] { return signedIn; });
    auto s = json::Parse<AppState>(R"({"IsLoggedIn":true})");
    ASSERT_TRUE(s.Ok());
    EXPECT_FALSE(s->IsLoggedIn());
    // The parsed object is not touched, yet its answer changes, because the check runs at each
    // call; writing the state asks it again too.
    signedIn = true;
    EXPECT_TRUE(s->IsLoggedIn());
    EXPECT_EQ(json::ToJson(s.Value())["IsLoggedIn"], true);
}

TEST_F(AppStateTest, StoredNullLoadoutReadsAsNone) {
    auto s = json::Parse<AppState>(R"({"Loadout":null,"SelectedGameTableId":null})");
    ASSERT_TRUE(s.Ok()) << s.GetError().Text();
    EXPECT_EQ(s->Loadout(), nullptr);
    EXPECT_EQ(s->SelectedGameTableId(), "");
    // A null loadout is a state of its own, different from the empty one a fresh object has, and
    // setting a loadout leaves it.
    s->SetLoadout(economy::PlayerLoadout{});
    EXPECT_NE(s->Loadout(), nullptr);
}

TEST_F(AppStateTest, NullLoadoutRowsAreSkippedButNotNullPlayersOfTheMatch) {
    // The null row is dropped and the cue moves up, so one row is left and it is found at index 0.
    auto s = json::Parse<AppState>(R"({"Loadout":{"equipables":[null,{"key":"INVENTORY_CUE_002"}]}})");
    ASSERT_TRUE(s.Ok()) << s.GetError().Text();
    ASSERT_EQ(s->Loadout()->equipables.size(), 1u);
    EXPECT_EQ(s->Loadout()->equipables[0].key, "INVENTORY_CUE_002");
    // The first entry of the match is player 1: a hole there is an error, not a shift.
    EXPECT_EQ(ReadError<AppState>(R"({"LastStartedMatch":{"players":[null,{"id":"u2"}]}})"),
              "LastStartedMatch.players[0]: expected object, got null");
}

TEST_F(AppStateTest, MalformedStateNamesWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"TutorialCompleted":"true"})", "TutorialCompleted: expected boolean, got string"},
        {R"({"Loadout":{"consumables":[{"amount":"3"}]}})", "Loadout.consumables[0].amount: expected integer, got string"},
        {R"({"LastStartedMatch":[]})", "LastStartedMatch: expected object, got array"},
        {R"({"IsMatchComplete":null})", "IsMatchComplete: expected boolean, got null"},
        {R"("appstate")", "expected object, got string"},
    };
    // The whole message is compared, path and index included, as in Loadout.consumables[0].amount;
    // a fault at the root has no path in front.
    for (const auto& c : cases) EXPECT_EQ(ReadError<AppState>(c.text), c.error) << c.text;
}

} // namespace
