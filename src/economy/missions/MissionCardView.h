#pragma once

#include "economy/missions/MissionDisplayData.h"
#include "engine/core/Math.h"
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

namespace economy {

// One daily or weekly mission's card: name, progress bar, its reward (XP, coins and cash), the tier badge, the
// passed and claimed marks and the claim button.
class MissionCardView : public engine::Behaviour {
public:
    using ClaimHandler = std::function<void(const std::string& taskId, const std::string& itemId)>;

    engine::Ref<engine::Text> missionNameText;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Slider> progressSlider;
    engine::Color progressColorDone{0.06666667f, 0.30588236f, 0.13725491f, 1};
    engine::Color progressColorDoing{0.345f, 0.141f, 0.624f, 1};
    engine::Ref<engine::Image> progressFillImage;
    engine::Ref<engine::Text> rewardXpText;
    engine::Ref<engine::Text> rewardCoinsText;
    engine::Ref<engine::Text> rewardCashText;
    engine::Ref<engine::Image> rewardCurrencyIcon;
    // Beside the cash amount, so coins and cash both show with their pictures.
    engine::Ref<engine::Image> rewardCashIcon;
    engine::Ref<engine::GameObject> completedBadge;
    engine::Ref<engine::GameObject> claimedBadge;
    engine::Ref<engine::GameObject> tierBadge;
    engine::Ref<engine::Image> tierBadgeImage;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Text> claimButtonText;
    engine::Ref<engine::RectTransform> claimCurrencyEffectAnchor;
    engine::Ref<engine::RectTransform> claimXPEffectAnchor;
    std::optional<MissionDisplayData> Data;

    engine::RectTransform* ClaimCurrencyEffectAnchor() const { return claimCurrencyEffectAnchor.Get(); }
    engine::RectTransform* ClaimXPEffectAnchor() const { return claimXPEffectAnchor.Get(); }

    void Bind(const MissionDisplayData& data, ClaimHandler onClaim);
    // While its claim is on the way a card takes no second tap.
    void SetClaimPending(bool pending);

private:
    void ShowIcon(const engine::Ref<engine::Image>& icon, const std::string& currency);
    engine::Task<void> LoadIcon(engine::Ref<engine::Image> icon, std::string currency);
    engine::Task<void> LoadTierBadge(int level);

    int tierGeneration_ = 0; // a badge that loads after a later bind leaves the picture alone
};

} // namespace economy
