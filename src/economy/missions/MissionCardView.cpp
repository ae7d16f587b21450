/*
 * Fills one mission card from its row and can be run again on the same card for another row. Bind
 * takes the composed texts from MissionCardTexts::Of, writes texts, marks and button, then starts
 * the icon and badge loads, which finish later on their own. Because a card is reused, Bind also
 * resets what the previous row may have left, and tierGeneration_ tells a late badge that the card
 * has moved on.
 */
#include "economy/missions/MissionCardView.h"

#include "economy/missions/MissionsData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/assets/PackAddressResolver.h"

namespace economy {

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->SetActive(on);
    }
}

void Hide(const engine::Ref<engine::Image>& icon) {
    if (icon) {
        icon->GetGameObject()->SetActive(false);
    }
}

} // namespace

void MissionCardView::Bind(const MissionDisplayData& data, ClaimHandler onClaim) {
    Data = data;
    const MissionCardTexts t = MissionCardTexts::Of(data);
    SetText(missionNameText, t.name);
    SetText(progressText, t.progress);
    if (engine::Slider* s = progressSlider.Get()) {
        s->SetInteractable(false);
        s->SetMinValue(0);
        // The range is set before the value, so the value is measured against this row's maximum
        // and not the previous one's.
        s->SetMaxValue(t.sliderMax);
        s->SetValueWithoutNotify(t.sliderValue);
    }
    if (engine::Image* fill = progressFillImage.Get()) {
        fill->color = data.isPassed ? progressColorDone : progressColorDoing;
    }

    SetText(rewardXpText, t.xp);
    SetText(rewardCoinsText, t.coins);
    SetText(rewardCashText, t.cash);
    // Both icons go off first and come back below only for an amount that is present.
    Hide(rewardCurrencyIcon);
    Hide(rewardCashIcon);

    Show(tierBadge, t.showTier);
    if (engine::Text* xp = rewardXpText.Get()) {
        // The whole line around the XP text gives way to the tier badge. This agrees with
        // MissionCardTexts::Of, which leaves the XP text empty for a level above 0.
        if (engine::Transform* line = xp->GetTransform()->Parent()) {
            line->GetGameObject()->SetActive(!t.showTier);
        }
    }
    // Raised on every bind, even without a badge, so a load begun for the previous row is
    // outdated. It must come before LoadTierBadge, which copies the number when it starts.
    ++tierGeneration_;
    if (t.showTier) {
        LoadTierBadge(data.level).Forget();
    }

    if (!t.coins.empty()) {
        ShowIcon(rewardCurrencyIcon, "COIN");
    }
    // Cash takes its own icon where the card has one, else the currency icon when no coins hold it.
    if (!t.cash.empty()) {
        if (rewardCashIcon) {
            ShowIcon(rewardCashIcon, "CASH");
        } else if (t.coins.empty()) {
            ShowIcon(rewardCurrencyIcon, "CASH");
        }
    }

    Show(completedBadge, data.isPassed);
    Show(claimedBadge, data.isClaimed);

    if (engine::Button* b = claimButton.Get()) {
        // Without this a reused card would also send the claim of the row it showed before.
        b->onClick.RemoveAllListeners();
        b->SetInteractable(t.canClaim);
        if (t.canClaim && onClaim) {
            // The ids are copied because the listener can outlive the row passed in.
            const std::string taskId = data.taskId, itemId = data.itemId;
            b->onClick.AddListener([onClaim, taskId, itemId] { onClaim(taskId, itemId); });
        }
    }
    if (engine::Text* label = claimButtonText.Get()) {
        label->SetText(t.claimLabel);
        label->color = t.canClaim ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1};
    }
}

void MissionCardView::SetClaimPending(bool pending) {
    if (engine::Button* b = claimButton.Get()) {
        // Ending the pending state does not by itself enable the button: the bound row must still
        // be claimable.
        b->SetInteractable(!pending && Data && Data->CanClaim());
    }
}

void MissionCardView::ShowIcon(const engine::Ref<engine::Image>& icon, const std::string& currency) {
    if (!icon) {
        return;
    }
    icon->GetGameObject()->SetActive(true);
    LoadIcon(icon, currency).Forget();
}

engine::Task<void> MissionCardView::LoadIcon(engine::Ref<engine::Image> icon, std::string currency) {
    std::shared_ptr<engine::Sprite> sprite = co_await AssetLoader::LoadIconAsync(currency, "");
    if (engine::Image* image = icon.Get(); image && sprite) {
        image->sprite = sprite;
        image->SetNativeSize();
    }
}

engine::Task<void> MissionCardView::LoadTierBadge(int level) {
    engine::Ref<MissionCardView> self(this);
    const int generation = tierGeneration_;
    const std::string name = "badges_tier" + std::to_string(level);
    auto sprite = co_await AssetLoader::LoadIconAsync(name, std::string(PackAddressResolver::BADGE_ICONS_CATEGORY));
    if (!sprite) {
        engine::Log::Warning("[MissionCardView] Tier badge sprite not found: " + name);
        co_return;
    }
    // self is tested first, since tierGeneration_ can only be read while the card still exists.
    if (!self || generation != tierGeneration_) {
        co_return;
    }
    if (engine::Image* image = tierBadgeImage.Get()) {
        image->sprite = sprite;
    }
}

} // namespace economy
