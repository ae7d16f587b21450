/*
 * Checks the rules of the free-coin slots: when a claim is allowed, how much of the cooldown is
 * left, how that time is worded and which records the slots are read from. The clock is manual and
 * fixed at a known instant, so each claim date is an exact distance from now. Records go to a
 * folder of this process, removed before and after each test.
 */
#include "economy/freecoins/FreeCoinsData.h"
#include "economy/freecoins/FreeCoinsDialog.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Paths.h"
#include "foundation/models/UserRewards.h"
#include "foundation/models/UserStatus.h"
#include "foundation/storage/LocalDBUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace Api = Tavrin::Network::Api;
using economy::FreeCoinsData;
using economy::FreeCoinsDialog;
using User = foundation::LocalDB::Queries::User;

constexpr std::int64_t Now = 1767000000000; // ms since the epoch

// Gives a claim date as stored text, this many seconds before the fixed time. A negative value
// lies in the future.
std::string Ago(double seconds) {
    return engine::DateTime::FromUnixMs(Now - static_cast<std::int64_t>(seconds * 1000)).ToRoundTrip();
}

class FreeCoinsDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.SetUtcUnixMs(Now);
        // The process id keeps test processes running side by side out of each other's records.
        dir = std::filesystem::temp_directory_path() / ("pool_freecoins_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        engine::Paths::SetPersistentDataPath(dir);
    }
    void TearDown() override {
        engine::Paths::Reset();
        std::filesystem::remove_all(dir);
    }
    engine::ManualClock clock;
    engine::ScopedClock scoped{clock};
    std::filesystem::path dir;
};

TEST_F(FreeCoinsDataTest, TheClaimRuleAndTheRemainingTime) {
    const std::int64_t sixHours = 6 * 3600 * 1000;
    // An empty or unreadable date counts as never claimed. A claim 5:59:30 ago leaves 30 of the
    // 21600 seconds, and at exactly six hours the slot is open. A claim one hour ahead waits out
    // that hour too, giving seven. The last interval is 10,000 days, so the result stops at the
    // maximum.
    struct Case {
        std::string last;
        std::int64_t interval;
        bool can;
        double remaining;
    } cases[] = {
        {"", sixHours, true, 0},
        {"not a date", sixHours, true, 0},
        {Ago(10), 0, true, 0},
        {Ago(5 * 3600 + 59 * 60 + 30), sixHours, false, 30},
        {Ago(6 * 3600), sixHours, true, 0},
        {Ago(-3600), sixHours, false, 7 * 3600}, // a claim in the future (clock set back)
        {"2026-12-29T05:20:00", 10LL * 24 * 3600 * 1000 * 1000, false, FreeCoinsData::MaxRemainingSeconds},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FreeCoinsData::CanClaim(c.last, c.interval), c.can) << c.last;
        EXPECT_NEAR(FreeCoinsData::GetRemainingSeconds(c.last, c.interval), c.remaining, 0.01) << c.last;
    }
}

TEST_F(FreeCoinsDataTest, CountdownTexts) {
    // Below a minute, seconds are cut: 59.5 gives 59. Below an hour, minutes round up: 90 seconds
    // give 2 and 121 give 3. With hours, the rest is cut to whole minutes, so 5:20:10 shows 20.
    // Seven days, 604800 seconds, is the longest time spelled out; one second more reads "later".
    const std::pair<double, const char*> cases[] = {
        {0, "همین الان"},
        {-5, "همین الان"},
        {30, "30 ثانیه"},
        {59.5, "59 ثانیه"},
        {60, "01 دقیقه"},
        {90, "02 دقیقه"},
        {120, "02 دقیقه"}, // exactly two minutes left is two, not three
        {121, "03 دقیقه"},
        {2 * 3600, "2 ساعت<br>00 دقیقه"},
        {5 * 3600 + 20 * 60 + 10, "5 ساعت<br>20 دقیقه"},
        {604800, "168 ساعت<br>00 دقیقه"},
        {604801, "بعداً"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FreeCoinsDialog::FormatDuration(seconds), text) << seconds;
    }
}

TEST_F(FreeCoinsDataTest, ReportedSources) {
    // An empty source counts as daily and the video slots gain an underscore, while an ad zone's
    // id passes through unchanged.
    EXPECT_EQ(FreeCoinsDialog::NormalizeSource(""), "daily");
    EXPECT_EQ(FreeCoinsDialog::NormalizeSource("daily"), "daily");
    EXPECT_EQ(FreeCoinsDialog::NormalizeSource("video1"), "video_1");
    EXPECT_EQ(FreeCoinsDialog::NormalizeSource("video3"), "video_3");
    EXPECT_EQ(FreeCoinsDialog::NormalizeSource("rewarded-zone-1"), "rewarded-zone-1");
}

TEST_F(FreeCoinsDataTest, WithoutRecordsEverySlotIsClaimableAtFiftyCoins) {
    FreeCoinsData data;
    data.Load();
    EXPECT_EQ(data.DailyRewardAmount, 50);
    EXPECT_EQ(data.VideoRewardAmount3, 50);
    EXPECT_TRUE(data.DailyCanClaim && data.VideoCanClaim1 && data.VideoCanClaim2 && data.VideoCanClaim3);
    EXPECT_TRUE(FreeCoinsData::HasAvailableRewards());
}

TEST_F(FreeCoinsDataTest, TheStoredRecordsDecideEachSlotAndTheLobbyBadge) {
    Api::UserStatus status;
    status.freeCoinInterval = 24LL * 3600 * 1000;
    status.freeCoinAmount = 200;
    status.videoAdCoinInterval = 3600 * 1000;
    status.videoAdCoinAmount = 100;
    User::UpdateStatus(status);
    Api::UserRewards rewards;
    rewards.lastFreeCoinsDate = Ago(3600);
    rewards.lastVideoAdsDate = Ago(10);
    rewards.lastVideoAdsSecondDate = Ago(10);
    // 3590 of the 3600 seconds have passed, so this slot opens in 10. The other two videos still
    // have 3590 to wait, and the daily slot 23 hours.
    rewards.lastVideoAdsThirdDate = Ago(3590);
    User::UpdateRewards(rewards);
    FreeCoinsData data;
    data.Load();
    EXPECT_EQ(data.DailyRewardAmount, 200);
    EXPECT_EQ(data.VideoRewardAmount2, 100);
    EXPECT_FALSE(data.DailyCanClaim);
    EXPECT_NEAR(data.DailyRemainingSeconds, 23 * 3600, 0.5);
    EXPECT_FALSE(data.VideoCanClaim3);
    EXPECT_NEAR(data.VideoRemainingSeconds3, 10, 0.01);
    EXPECT_FALSE(FreeCoinsData::HasAvailableRewards());
    // Brings the third video to exactly 3600 seconds. The badge check is static and does not see
    // the data object loaded earlier, so it has to work from the stored records and the current
    // time.
    clock.Advance(10.0);
    EXPECT_TRUE(FreeCoinsData::HasAvailableRewards()) << "the third video's cooldown is over";
}

} // namespace
