#pragma once

#include <string>

namespace Tavrin::OfferEngine {

enum class ItemRarity { Unknown = 0, Common = 1, Rare = 2, Epic = 3, Legendary = 4 };

// What the rules may test, gathered anew for each evaluation.
struct OfferEligibilityContext {
    int Level = 0;
    int Coins = 0;
    int Cash = 0;
    int MatchesPlayed = 0;
    int TotalWins = 0;
    bool IsVipActive = false;
    int TotalPurchases = 0;
    int HoursSinceFirstPurchase = 0; // -1 when absent
    int CurrencyPurchasesInLast30Days = 0;
    int DaysUntilVipExpiry = 0; // -1 when absent or not VIP
    bool Free6hRewardAvailable = false;
    bool RewardedAdAvailable = false;
    int RewardedAdCountRemaining = 0; // 0..3
    int FreeRewardsClaimedToday = 0; // 0..4
    int EmojiUsesRemaining = 0;
    int ChatUsesRemaining = 0;
    int ConsumableBalance = 0;
    bool IsPostMatch = false;
    bool WonMatch = false;
    int TableStake = 0;
    int TableTier = 0; // -1 when the table is not in the settings
    int PostMatchCoins = 0;
    std::string OpponentCueKey;
    ItemRarity OpponentCueRarity = ItemRarity::Unknown;
    bool PlayerOwnsOpponentCue = false;
    int DailySessionsCount = 0;
    int DaysSinceLastLogin = 0;
    std::string LastViewedItemKey;
    ItemRarity LastViewedItemRarity = ItemRarity::Unknown;
    bool LastViewedItemOwned = false;
    int LastViewedItemSessionViews = 0;
    std::string NewlyUnlockedTableKey;
    int NewlyUnlockedTableTier = 0;
};

} // namespace Tavrin::OfferEngine
