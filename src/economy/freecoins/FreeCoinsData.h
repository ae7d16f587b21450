#pragma once

#include "foundation/ui/PageModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tavrin::Network::Api {
struct UserRewards;
struct UserStatus;
} // namespace Tavrin::Network::Api

namespace economy {

// The free-coins page's four slots (the daily one and three videos) from the stored status and rewards records.
class FreeCoinsData : public Zolt::UI::Controller::PageModel<FreeCoinsData*> {
public:
    static constexpr int DefaultAmount = 50;
    static constexpr double MaxRemainingSeconds = 86400000.0;

    int DailyRewardAmount = DefaultAmount;
    bool DailyCanClaim = true;
    float DailyRemainingSeconds = 0;
    int VideoRewardAmount1 = DefaultAmount;
    bool VideoCanClaim1 = true;
    float VideoRemainingSeconds1 = 0;
    int VideoRewardAmount2 = DefaultAmount;
    bool VideoCanClaim2 = true;
    float VideoRemainingSeconds2 = 0;
    int VideoRewardAmount3 = DefaultAmount;
    bool VideoCanClaim3 = true;
    float VideoRemainingSeconds3 = 0;
    std::string _source;

    FreeCoinsData* Load() override;
    void RefreshFromUserData();
    void ApplyUserData(const std::optional<Tavrin::Network::Api::UserStatus>& status,
                       const std::optional<Tavrin::Network::Api::UserRewards>& rewards);

    static bool CanClaim(const std::string& lastClaimDate, std::int64_t intervalMs);
    static bool CanClaim(const std::string& lastClaimDate, std::int64_t intervalMs, double& remainingSeconds);
    static double GetRemainingSeconds(const std::string& lastClaimDate, std::int64_t intervalMs);
    // Some slot can be claimed now (the lobby badge, the offer facts).
    static bool HasAvailableRewards();
    // The coins of a claim source ("daily", "video1".."video3"); 0 for anything else.
    int AmountOf(const std::string& source) const;
};

} // namespace economy
