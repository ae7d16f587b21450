#pragma once

#include "economy/missions/MissionDisplayData.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
} // namespace engine

namespace lobby {

class AchievementBadge;

// One achievement's card: title, description, progress in the current tier, its reward, three tier badges, the
// completed and claimed marks and the claim button.
class AchievementCardView : public engine::Behaviour {
public:
    using ClaimHandler = std::function<void(const std::string& taskId, const std::string& itemId)>;

    engine::Ref<engine::Text> achievementNameText;
    engine::Ref<engine::Text> achievementDescriptionText;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Slider> progressSlider;
    engine::Ref<engine::Text> rewardCoinsText;
    engine::Ref<engine::Text> rewardCashText;
    engine::Ref<engine::Image> rewardCurrencyIcon;
    engine::Ref<engine::GameObject> completedBadge;
    engine::Ref<engine::GameObject> claimedBadge;
    engine::Ref<AchievementBadge> tier1Badge;
    engine::Ref<AchievementBadge> tier2Badge;
    engine::Ref<AchievementBadge> tier3Badge;
    float fadedTierAlpha = 0.3f;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Text> claimButtonText;
    engine::Ref<engine::RectTransform> claimCurrencyEffectAnchor;
    std::optional<economy::AchievementDisplayData> Data;

    void Bind(const economy::AchievementDisplayData& data, ClaimHandler onClaim);
    void SetCurrencyIcon(const std::string& currency);
    engine::Task<void> UpdateTierBadges(int activeTier, std::string itemId);
    // While its claim is on the way a card takes no second tap.
    void SetClaimPending(bool pending);

private:
    engine::Task<void> LoadCurrencyIcon(std::string currency);

    int badgeGeneration_ = 0; // an older badge update that finishes late leaves the marks alone
};

} // namespace lobby
