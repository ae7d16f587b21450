#include "tests/net/rest/RestFixture.h"

#include "economy/missions/MissionClaims.h"
#include "economy/missions/MissionsData.h"
#include "economy/missions/MissionsManager.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/UIController.h"

#include <nlohmann/json.hpp>

namespace {

using namespace pool::testing;
using economy::MissionsManager;
using UserQ = foundation::LocalDB::Queries::User;
using SettingsQ = foundation::LocalDB::Queries::Settings;

// The missions read side over what the stand-in server stores: its settings tables and the account's tasks.
class MissionsManagerTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
    }
    // Signs up, then fetches the settings and the profile, waiting for each reply before sending
    // the next request. The new economy storage is installed before those two fetches. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    void SignIn() {
        bool done = false;
        Api::APIHandler::SignupAsGuest("Ali", [&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
        Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
        done = false;
        Api::APIHandler::GetSettings([&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
        done = false;
        Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }
    using Economy = Qarn::Economy::Economy;
    // Claims and waits for the reply; true when the callback heard a success.
    bool Claim(const std::string& task, const std::string& item) {
        bool replied = false, failed = false, ok = false;
        // The claim callback runs only on success, so the wait listens for both the failure and
        // the reply event; otherwise a refusal would run into the time limit. The handlers capture
        // locals by reference and must be unsubscribed before this function returns.
        auto f = Api::APIListener::OnClaimTaskFailed.Subscribe([&](auto, const std::string&) { failed = true; });
        auto r = Api::APIListener::OnClaimTaskReceived.Subscribe([&](const auto*) { replied = true; });
        MissionsManager::ClaimTaskReward(task, item, [&](const MissionsManager::ClaimReply&) { ok = true; });
        EXPECT_TRUE(RunUntil([&] { return replied || failed; }));
        Api::APIListener::OnClaimTaskFailed.Unsubscribe(f);
        Api::APIListener::OnClaimTaskReceived.Unsubscribe(r);
        return ok;
    }
    // Dereferences the group without a check, so a group of this type must already be stored, as
    // it is after SignIn.
    std::string TaskId(const char* type) { return MissionsManager::GetTaskGroup(type)->id; }
};

TEST_F(MissionsManagerTest, RowsJoinTheStoredTasksWithTheServersSettings) {
    SignIn();
    auto daily = MissionsManager::GetDailyMissions();
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_EQ(daily[0].taskId, TaskId("DAILY"));
    EXPECT_EQ(daily[0].itemId, "daily_play");
    EXPECT_EQ(daily[0].categoryKey, "PLAY");
    EXPECT_EQ(daily[0].difficultyKey, "EASY");
    EXPECT_EQ(daily[0].mission, "سه بازی انجام دهید");
    ASSERT_TRUE(daily[0].rewards);
    EXPECT_EQ(daily[0].rewards->coins, 300);
    EXPECT_TRUE(daily[0].CanClaim());
    auto weekly = MissionsManager::GetWeeklyMissions();
    ASSERT_EQ(weekly.size(), 1u);
    EXPECT_EQ(weekly[0].rewards->cash, 5);
    auto ach = MissionsManager::GetAchievementDisplayData();
    ASSERT_EQ(ach.size(), 1u);
    EXPECT_EQ(ach[0].title, "برنده");
    EXPECT_EQ(ach[0].rewards->coins, 500);
    // One passed daily item and one passed weekly item are waiting; the single achievement is not
    // yet complete and adds nothing.
    EXPECT_EQ(MissionsManager::MissionsUnclaimedCount(), 2);
    EXPECT_EQ(MissionsManager::AchievementsUnclaimedCount(), 0);
    EXPECT_EQ(MissionsManager::DailyCompletionCount(), MissionsManager::Count(1, 1));
    EXPECT_EQ(MissionsManager::AchievementCompletionCount(), MissionsManager::Count(0, 1));
}

// The claim pays what the task's settings row says, raises OnTaskClaimed before the callback, and a second claim
// of the same item reaches neither.
TEST_F(MissionsManagerTest, ClaimPaysTheSettingsRewardAndARefusedClaimIsSilent) {
    SignIn();
    std::vector<std::string> claimed;
    MissionsManager::OnTaskClaimed.Subscribe([&](const std::string& t, const std::string& i) { claimed.push_back(t + "/" + i); });
    int updated = 0;
    MissionsManager::OnTasksUpdated.Subscribe([&] { ++updated; });
    // The cases share one account and run in order, so the balances accumulate. The weekly reward
    // of 3000 coins and 5 cash leads to 8000 and 15, the daily 300 coins lead to 8300, and the
    // repeated daily claim changes neither balance. Reordering the rows means recomputing these
    // totals.
    struct Case {
        const char* type;
        const char* item;
        bool accepted;
        long long coin, cash;
    } cases[] = {
        {"WEEKLY", "weekly_win", true, 8000, 15},
        {"DAILY", "daily_play", true, 8300, 15},
        {"DAILY", "daily_play", false, 8300, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        size_t before = claimed.size();
        EXPECT_EQ(Claim(TaskId(c.type), c.item), c.accepted);
        EXPECT_EQ(claimed.size(), before + (c.accepted ? 1 : 0));
        EXPECT_EQ(Economy::GetCurrencyBalance("COIN")->Balance, c.coin);
        EXPECT_EQ(Economy::GetCurrencyBalance("CASH")->Balance, c.cash);
    }
    EXPECT_EQ(claimed.front(), TaskId("WEEKLY") + "/weekly_win");
    // Two claims were accepted, and the refused third one must not raise the update event.
    EXPECT_EQ(updated, 2);
    EXPECT_EQ(MissionsManager::MissionsUnclaimedCount(), 0);
    EXPECT_TRUE(MissionsManager::GetDailyMissions()[0].isClaimed);
    // 110 XP from the two claims: level 2, whose table row grants 500 coins through the inbox.
    auto notices = UserQ::GetProgressNotifs().value_or(std::vector<Api::UserProgressNotif>{});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].type, "LEVEL");
    EXPECT_EQ(notices[0].to, 2);
    auto claimables = UserQ::GetClaimables().value();
    ASSERT_FALSE(claimables.empty());
    // The level's grant is expected as the last entry of the inbox, so only the end of the list is
    // checked.
    EXPECT_EQ(claimables.back().key, "WALLET_COIN");
    EXPECT_EQ(claimables.back().amount, 500);
}

// Achievement rows count within the current tier; countdowns follow endsAt.
TEST_F(MissionsManagerTest, TierSpansRewardsAndCountdowns) {
    // No sign-in is needed here, because the settings and tasks are written directly to local
    // storage. The row has two tiers, paying 10 and 20 coins, and no third.
    std::vector<Api::TaskAchievementItem> settings(1);
    settings[0].id = "a";
    settings[0].title = "A";
    settings[0].tiers.emplace();
    settings[0].tiers->tier1 = Api::TaskAchievementTier{1, 10, Api::TaskReward{1, 10, 0}};
    settings[0].tiers->tier2 = Api::TaskAchievementTier{2, 25, Api::TaskReward{2, 20, 0}};
    SettingsQ::UpdateTaskAchievementsSettings(settings);
    struct Case {
        // A row counts from the start of its tier: the target is target minus start, the progress
        // is progress minus start, capped at that target. Start 10, target 25 and progress 40 give
        // a target of 15 and a progress of 30 cut to 15. With start 30 above target 25 the row
        // target becomes 0 and the progress of 10 is not capped.
        int level, start, target, progress;
        int rowProgress, rowTarget;
        std::optional<int> coins;
    } cases[] = {
        {2, 10, 25, 40, 15, 15, 20},
        {2, 30, 25, 40, 10, 0, 20},
        {1, 0, 10, 3, 3, 10, 10},
        {3, 25, 50, 30, 5, 25, std::nullopt}, // the row has no third tier
    };
    for (const auto& c : cases) {
        Api::UserTask ach;
        ach.id = "t";
        ach.type = "ACHIEVEMENT";
        Api::UserTaskItem item;
        item.id = "a";
        item.level = c.level;
        item.start = c.start;
        item.target = c.target;
        item.progress = c.progress;
        ach.items.push_back(item);
        // Replaces the stored tasks, so each case sees exactly one achievement row.
        UserQ::UpdateTasks(std::vector<Api::UserTask>{ach});
        auto rows = MissionsManager::GetAchievementDisplayData();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].progress, c.rowProgress);
        EXPECT_EQ(rows[0].target, c.rowTarget);
        EXPECT_EQ(rows[0].rewards ? std::optional<int>(rows[0].rewards->coins) : std::nullopt, c.coins);
    }

    // With now at 10:00 UTC, an end at 12:30 is two and a half hours away, or 9000000 ms. The same
    // clock time at +02:00 is 10:30 UTC, which leaves 30 minutes, or 1800000 ms. An end in the
    // past gives zero, while text that is not a time gives no countdown at all.
    auto now = *engine::DateTime::Parse("2026-01-01T10:00:00Z");
    struct Ends {
        const char* endsAt;
        std::optional<long long> ms;
    } ends[] = {
        {"2026-01-01T12:30:00Z", 9000000},
        {"2026-01-01T12:30:00+02:00", 1800000},
        {"2025-12-31T00:00:00Z", 0},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.endsAt);
        // Two daily groups are stored and the first one decides. When its end cannot be read, the
        // valid end of the second must not be used in its place.
        Api::UserTask a, b;
        a.type = b.type = "DAILY";
        a.endsAt = e.endsAt;
        b.endsAt = "2030-01-01T00:00:00Z";
        UserQ::UpdateTasks(std::vector<Api::UserTask>{a, b});
        auto left = MissionsManager::DailyResetCountdown(now);
        EXPECT_EQ(left ? std::optional<long long>(left->count()) : std::nullopt, e.ms);
        // No weekly group is stored, so there is no weekly countdown, which differs from a
        // countdown of zero.
        EXPECT_FALSE(MissionsManager::WeeklyResetCountdown(now));
    }
}

// Two taps before the reply send one claim; a refused claim opens the error popup and frees the card again.
TEST_F(MissionsManagerTest, PageClaimsOneAtATimeAndShowRefusals) {
    SignIn();
    std::vector<std::string> loads;
    auto sub = Zolt::UI::Controller::UIController::onPageLoadStart.Subscribe([&](const std::string& p) { loads.push_back(p); });
    int accepted = 0;
    economy::MissionClaims claims;
    const std::string daily = TaskId("DAILY");
    EXPECT_TRUE(claims.Claim(daily, "daily_play", [&](const auto&) { ++accepted; }));
    // The first claim is still waiting for its reply, so this one is turned down at once and its
    // callback is never run.
    EXPECT_FALSE(claims.Claim(daily, "daily_play", [&](const auto&) { ++accepted; }));
    EXPECT_TRUE(claims.InFlight(daily, "daily_play"));
    ASSERT_TRUE(RunUntil([&] { return !claims.Busy(); }));
    EXPECT_EQ(accepted, 1);
    int sent = 0;
    // Counted before the repeated claim further down, so the number covers only the two taps
    // above. Each comparison adds one for a matching path.
    for (auto& r : Server().Requests()) {
        sent += r["path"] == "/v1/api/app/game/claim-task";
    }
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(claims.Claim(daily, "daily_play", [&](const auto&) { ++accepted; })); // already claimed: refused
    ASSERT_TRUE(RunUntil([&] { return !claims.Busy(); }));
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(loads, std::vector<std::string>{"OkPopup"});
    Zolt::UI::Controller::UIController::onPageLoadStart.Unsubscribe(sub);
}

TEST_F(MissionsManagerTest, CardTextsSliderAndRewards) {
    // Builds a display row without storage or server; fields not set here keep their defaults.
    auto row = [](int progress, int target, int level, std::optional<Api::TaskReward> rewards, const char* mission = "m") {
        economy::MissionDisplayData d;
        d.itemId = "id";
        d.mission = mission;
        d.progress = progress;
        d.target = target;
        d.level = level;
        d.rewards = rewards;
        return d;
    };
    // The slider shows at least a tenth of the target once anything is done, so 3 of 100 is drawn
    // at 10, while 0 stays at 0 and 150 is cut to 100. A target of 0 gives a maximum of 1, so the
    // slider keeps a range. Amounts of zero become empty texts, and 3000 is expected with its
    // digit groups in reverse order, as "000,3". A row with an empty mission text falls back to
    // its item id.
    struct Case {
        const char* name;
        economy::MissionDisplayData data;
        float max, value;
        bool tier;
        bool xp;
        const char* coins;
        const char* cash;
        const char* shownName;
    } cases[] = {
        {"a tenth of the target at least", row(3, 100, 0, Api::TaskReward{10, 300, 0}), 100, 10, false, true, "300", "", "m"},
        {"nothing done", row(0, 100, 0, std::nullopt), 100, 0, false, false, "", "", "m"},
        {"past the target", row(150, 100, 0, std::nullopt), 100, 100, false, false, "", "", "m"},
        {"no target", row(0, 0, 0, std::nullopt), 1, 0, false, false, "", "", "m"},
        {"a tier hides the XP", row(1, 10, 2, Api::TaskReward{10, 0, 0}), 10, 1, true, false, "", "", "m"},
        {"coins and cash both", row(1, 10, 0, Api::TaskReward{0, 3000, 5}), 10, 1, false, false, "000,3", "5", "m"},
        {"no settings row", row(1, 10, 0, std::nullopt, ""), 10, 1, false, false, "", "", "id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = economy::MissionCardTexts::Of(c.data);
        EXPECT_FLOAT_EQ(t.sliderMax, c.max);
        EXPECT_FLOAT_EQ(t.sliderValue, c.value);
        EXPECT_EQ(t.showTier, c.tier);
        EXPECT_EQ(!t.xp.empty(), c.xp);
        EXPECT_EQ(t.coins, c.coins);
        EXPECT_EQ(t.cash, c.cash);
        EXPECT_EQ(t.name, c.shownName);
    }
}

// The claim dot counts the claimable cards of the page's groups, not those of a second stored daily group.
TEST_F(MissionsManagerTest, ThePagesClaimDotCountsTheCardsItShows) {
    Api::UserTask a, b;
    a.id = "a";
    b.id = "b";
    a.type = b.type = "DAILY";
    Api::UserTaskItem passed;
    passed.id = "p";
    passed.isPassed = true;
    a.items.push_back(passed);
    b.items.push_back(passed);
    b.items.push_back(passed);
    UserQ::UpdateTasks(std::vector<Api::UserTask>{a, b});
    economy::MissionsData data;
    data.Load();
    EXPECT_EQ(data.dailyMissions.size(), 1u);
    EXPECT_EQ(data.completedUnclaimedCount, 1);
    // The manager counts the items of both stored daily groups, one in a and two in b, whereas the
    // page data takes only the first group and so counts one.
    EXPECT_EQ(MissionsManager::MissionsUnclaimedCount(), 3);
    EXPECT_EQ(data.dailyTotal, 1);
    EXPECT_FALSE(data.weeklyEndsAt);
}

} // namespace
