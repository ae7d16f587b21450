/*
 * Works out what each of the four free-coin slots pays, whether it can be claimed now and how many
 * seconds are left. Load puts the amounts back to the default and calls RefreshFromUserData, which
 * hands the stored status and rewards to ApplyUserData. The status gives amounts and intervals in
 * milliseconds, the rewards give the last claim dates, and the static helpers compare the two with
 * the UTC clock. Where a record, date or interval is missing, the slot counts as claimable.
 */
#include "economy/freecoins/FreeCoinsData.h"

#include "engine/core/DateTime.h"
#include "foundation/storage/LocalDBUser.h"

#include <algorithm>

namespace economy {

namespace {

using User = foundation::LocalDB::Queries::User;

// Seconds since the claim, or none when there is no readable claim date.
std::optional<double> SecondsSince(const std::string& last) {
    // An empty date and an unreadable one end alike: no value, which the callers take as never
    // claimed.
    if (last.empty()) {
        return std::nullopt;
    }
    const std::optional<engine::DateTime> at = engine::DateTime::Parse(last);
    if (!at) {
        return std::nullopt;
    }
    // Ten million ticks make a second, so 36,000,000,000 ticks are 3600 s. A claim date in the
    // future gives a negative result.
    return static_cast<double>(engine::DateTime::UtcNow().ticks - at->ticks) / 1e7;
}

} // namespace

bool FreeCoinsData::CanClaim(const std::string& last, std::int64_t intervalMs) {
    double remaining = 0;
    return CanClaim(last, intervalMs, remaining);
}

bool FreeCoinsData::CanClaim(const std::string& last, std::int64_t intervalMs, double& remainingSeconds) {
    // Stays 0 on the early returns. Otherwise it is the plain difference: with 3,600,000 ms and
    // 600 s elapsed it is 3000 and the answer is false; after 4000 s it is -400 and the answer is
    // true.
    remainingSeconds = 0;
    if (intervalMs <= 0) {
        return true;
    }
    const std::optional<double> elapsed = SecondsSince(last);
    if (!elapsed) {
        return true;
    }
    const double interval = static_cast<double>(intervalMs) / 1000.0;
    remainingSeconds = interval - *elapsed;
    return *elapsed >= interval;
}

double FreeCoinsData::GetRemainingSeconds(const std::string& last, std::int64_t intervalMs) {
    if (intervalMs <= 0) {
        return 0;
    }
    const std::optional<double> elapsed = SecondsSince(last);
    if (!elapsed) {
        return 0;
    }
    const double remaining = static_cast<double>(intervalMs) / 1000.0 - *elapsed;
    // Unlike the output of CanClaim this is never negative: 3600 - 4000 gives 0, and the top is
    // capped.
    return remaining <= 0 ? 0 : std::min(remaining, MaxRemainingSeconds);
}

FreeCoinsData* FreeCoinsData::Load() {
    // ApplyUserData overwrites an amount only when the status has a usable one, so without this an
    // earlier amount would survive a reload.
    DailyRewardAmount = VideoRewardAmount1 = VideoRewardAmount2 = VideoRewardAmount3 = DefaultAmount;
    RefreshFromUserData();
    return this;
}

void FreeCoinsData::RefreshFromUserData() { ApplyUserData(User::GetStatus(), User::GetRewards()); }

void FreeCoinsData::ApplyUserData(const std::optional<Tavrin::Network::Api::UserStatus>& status,
                                  const std::optional<Tavrin::Network::Api::UserRewards>& rewards) {
    if (status) {
        // An amount below 1 counts as not given, and the present one is kept.
        if (status->freeCoinAmount >= 1) {
            DailyRewardAmount = status->freeCoinAmount;
        }
        if (status->videoAdCoinAmount >= 1) {
            VideoRewardAmount1 = VideoRewardAmount2 = VideoRewardAmount3 = status->videoAdCoinAmount;
        }
    }
    // With no claim dates to measure from, all four slots are open.
    if (!rewards) {
        DailyCanClaim = VideoCanClaim1 = VideoCanClaim2 = VideoCanClaim3 = true;
        DailyRemainingSeconds = VideoRemainingSeconds1 = VideoRemainingSeconds2 = VideoRemainingSeconds3 = 0;
        return;
    }
    // A missing status gives an interval of 0, which CanClaim answers with true.
    const std::int64_t daily = status ? status->freeCoinInterval : 0;
    const std::int64_t video = status ? status->videoAdCoinInterval : 0;
    auto slot = [](const std::string& last, std::int64_t interval, bool& can, float& remaining) {
        can = CanClaim(last, interval);
        remaining = static_cast<float>(GetRemainingSeconds(last, interval));
    };
    // The three videos share one interval, but each has its own date and so its own cooldown.
    slot(rewards->lastFreeCoinsDate, daily, DailyCanClaim, DailyRemainingSeconds);
    slot(rewards->lastVideoAdsDate, video, VideoCanClaim1, VideoRemainingSeconds1);
    slot(rewards->lastVideoAdsSecondDate, video, VideoCanClaim2, VideoRemainingSeconds2);
    slot(rewards->lastVideoAdsThirdDate, video, VideoCanClaim3, VideoRemainingSeconds3);
}

// Reads the records itself and stores nothing, so it needs no loaded page.
bool FreeCoinsData::HasAvailableRewards() {
    const std::optional<Tavrin::Network::Api::UserRewards> rewards = User::GetRewards();
    if (!rewards) {
        return true;
    }
    const std::optional<Tavrin::Network::Api::UserStatus> status = User::GetStatus();
    const std::int64_t daily = status ? status->freeCoinInterval : 0;
    const std::int64_t video = status ? status->videoAdCoinInterval : 0;
    return CanClaim(rewards->lastFreeCoinsDate, daily) || CanClaim(rewards->lastVideoAdsDate, video) ||
           CanClaim(rewards->lastVideoAdsSecondDate, video) || CanClaim(rewards->lastVideoAdsThirdDate, video);
}

int FreeCoinsData::AmountOf(const std::string& source) const {
    if (source == "daily") {
        return DailyRewardAmount;
    }
    if (source == "video1") {
        return VideoRewardAmount1;
    }
    if (source == "video2") {
        return VideoRewardAmount2;
    }
    if (source == "video3") {
        return VideoRewardAmount3;
    }
    // Reached by names such as "video_1" too; callers must pass the source without the underscore.
    return 0;
}

} // namespace economy
