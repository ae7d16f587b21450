#pragma once

#include "economy/skyrewards/Reward.h"
#include "foundation/models/TaskAchievementItem.h"

#include <optional>
#include <string>
#include <vector>

namespace economy {

// The inbox's entries and their texts, read from the stored claimables, notices, tasks and settings. Every table
// may be missing: names fall back to keys, tiers to 1, titles to "Level Up" or "Achievement".
class RewardEntries {
public:
    // The stored claimables in order, then the stored notices in order.
    static std::vector<Reward> Load();
    static Reward FromNotice(const std::string& id, const std::string& type, const std::string& item, int from, int to);

    static RewardListItemData ListData(const Reward& entry);
    static RewardPreviewData PreviewData(const Reward& entry);
    // The address of the preview template of the entry; empty when it has none.
    static std::string PreviewAddress(const Reward& entry);

    static int AchievementTier(const std::string& itemId);
    static std::string TierLabel(int tier);
    static std::string AchievementTitle(const std::string& itemId);
    static std::string DisplayName(const std::string& key, const std::string& category);
    // "سکه", "اسکناس" or empty.
    static std::string CurrencyName(const std::string& key);
    // "<color=yellow>+{amount}</color> {currency}", empty without an amount.
    static std::string AmountText(int amount, const std::string& currencyWord);
    static std::optional<Tavrin::Network::Api::TaskAchievementItem> AchievementRow(const std::string& itemId);
    static std::optional<Tavrin::Network::Api::TaskAchievementTier> TierReward(const std::string& itemId, int tier);
};

} // namespace economy
