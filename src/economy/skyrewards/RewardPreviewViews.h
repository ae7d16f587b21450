#pragma once

#include "economy/skyrewards/Reward.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

namespace economy {

// The amount line of the coin and cash previews, and of the item views: rewardText, else a positive amount.
std::string PreviewAmountLine(const RewardPreviewData& data);
// A missing picture's colour: random and opaque.
engine::Color PreviewPlaceholderColour();
// The currency picture: the one handed in, else the sprite at the currency key.
void ShowPreviewCurrency(const engine::Ref<engine::Image>& image, const RewardPreviewData& d);
// The badge preview's line: the amount and its currency word once, else the tier label alone.
std::string BadgeRewardLine(const RewardPreviewData& data);

// Coins or cash: the template's own art with the amount line.
class RewardPreviewCoinView : public engine::Cloneable<RewardPreviewCoinView, engine::Behaviour>,
                              public IRewardPreviewView {
public:
    engine::Ref<engine::Text> rewardAmountText;
    RewardPreviewData data;
    void Show(const RewardPreviewData& d) override;
    std::string Address() const override { return ""; }
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(rewardAmountText); }
};

class RewardPreviewCashView : public engine::Cloneable<RewardPreviewCashView, RewardPreviewCoinView> {};

// An achievement tier: the tier badge and the achievement's icon from the badge atlas, its title, tier and reward.
class RewardPreviewBadgeView : public engine::Cloneable<RewardPreviewBadgeView, engine::Behaviour>,
                               public IRewardPreviewView {
public:
    engine::Ref<engine::Image> achievementTierImage;
    engine::Ref<engine::Image> achievementIconImage;
    engine::Ref<engine::Text> previewTitle;
    engine::Ref<engine::Text> previewTierText;
    engine::Ref<engine::Text> rewardDescriptionText;
    engine::Ref<engine::Text> rewardAmountText;
    engine::Ref<engine::Image> rewardCurrencyImage;
    void Show(const RewardPreviewData& d) override;
    std::string Address() const override { return ""; }
    void RemapReferences(const engine::CloneMap& map) override;
};

// A level reached: the level-up icon, the level and its reward.
class RewardPreviewLevelView : public engine::Cloneable<RewardPreviewLevelView, engine::Behaviour>,
                               public IRewardPreviewView {
public:
    static constexpr const char* LevelUpIconName = "badges_levelup";
    engine::Ref<engine::Image> previewImage;
    engine::Ref<engine::Text> previewTitle;
    engine::Ref<engine::Text> previewLevelText;
    engine::Ref<engine::Text> rewardDescriptionText;
    engine::Ref<engine::Text> rewardAmountText;
    engine::Ref<engine::Image> rewardCurrencyImage;
    void Show(const RewardPreviewData& d) override;
    std::string Address() const override { return ""; }
    void RemapReferences(const engine::CloneMap& map) override;
};

} // namespace economy
