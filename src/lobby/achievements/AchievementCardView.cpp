/*
 * Fills a card from one data row and loads its pictures in the background. Bind sets the texts,
 * slider, marks and claim button at once, and starts the currency icon and badge loads without
 * waiting for them. Those coroutines hold a Ref to the card and test it before they touch its
 * members again. Cards are reused, so Bind also clears the reward and the click listener of the
 * row shown before.
 */
#include "lobby/achievements/AchievementCardView.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/util/StringExtensions.h"
#include "lobby/achievements/AchievementBadge.h"

#include <algorithm>

namespace lobby {

namespace {

// Texts composed here.
constexpr const char* kUntitled = "بدون عنوان";
constexpr const char* kProgress = "{0} از {1} تا انجام شده";
constexpr const char* kClaimed = "دریافت شده";
constexpr const char* kClaim = "دریافت";

std::string Rtl(const std::string& text) { return foundation::StringExtensions::ReverseNumberWithSeparator(text); }

// A label that is not set is skipped, so a card template may leave some out.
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

} // namespace

void AchievementCardView::Bind(const economy::AchievementDisplayData& data, ClaimHandler onClaim) {
    // Kept because SetClaimPending and the page's search by ids need the row after Bind returns.
    Data = data;
    // The first non-empty text wins. The last choice is a temporary string, so the whole
    // expression yields a temporary, which the const reference keeps alive until Bind ends.
    const std::string& title = !data.title.empty()         ? data.title
                               : !data.description.empty() ? data.description
                               : !data.itemId.empty()      ? data.itemId
                                                           : std::string(kUntitled);
    SetText(achievementNameText, Rtl(title));
    SetText(achievementDescriptionText, Rtl(data.description));
    SetText(progressText, Rtl(engine::Format(kProgress, data.progress, data.target)));

    if (engine::Slider* s = progressSlider.Get()) {
        s->SetInteractable(false);
        s->SetMinValue(0);
        // A target below 2 gives the range 0 to 1, so the slider never has zero width.
        s->SetMaxValue(data.target >= 2 ? static_cast<float>(data.target) : 1.0f);
        // Started progress shows at least a tenth of the target and at most all of it: with target
        // 50, progress 1 gives 5, 20 gives 20 and 70 gives 50.
        const float value = data.progress == 0 ? 0.0f
                                               : std::max(static_cast<float>(data.target) / 10.0f,
                                                          static_cast<float>(std::min(data.progress, data.target)));
        s->SetValueWithoutNotify(value);
    }

    // Emptied first, because the code below fills at most one of the two labels and may fill
    // neither.
    SetText(rewardCoinsText, "");
    SetText(rewardCashText, "");
    if (rewardCurrencyIcon) {
        rewardCurrencyIcon->GetGameObject()->SetActive(false);
    }
    if (data.rewards) {
        // Coins come first: a reward with both coins and cash shows only its coins.
        if (data.rewards->coins > 0) {
            SetText(rewardCoinsText, Rtl(engine::Format("{0:N0}", data.rewards->coins)));
            SetCurrencyIcon("COIN");
        } else if (data.rewards->cash > 0) {
            SetText(rewardCashText, Rtl(engine::Format("{0}", data.rewards->cash)));
            SetCurrencyIcon("CASH");
        }
    }

    // The one tier to light: level 1 not passed gives 0 and lights none, level 2 not passed gives
    // 1, level 3 passed gives 3.
    UpdateTierBadges(data.level - 1 + (data.isPassed ? 1 : 0), data.itemId).Forget();
    Show(completedBadge, data.isPassed);
    Show(claimedBadge, data.isClaimed);

    const bool canClaim = data.CanClaim();
    if (engine::Button* b = claimButton.Get()) {
        // Without this a reused card would also send the claim of its former row.
        b->onClick.RemoveAllListeners();
        b->SetInteractable(canClaim);
        if (canClaim && onClaim) {
            // Copied into the listener, because the caller's row need not live until the tap.
            const std::string taskId = data.taskId, itemId = data.itemId;
            b->onClick.AddListener([onClaim, taskId, itemId] { onClaim(taskId, itemId); });
        }
    }
    if (engine::Text* t = claimButtonText.Get()) {
        t->SetText(data.isClaimed ? kClaimed : kClaim);
        t->color = canClaim ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1};
    }
}

void AchievementCardView::SetClaimPending(bool pending) {
    if (engine::Button* b = claimButton.Get()) {
        // The end of a pending claim does not enable the button by itself; the stored row must
        // still be claimable.
        b->SetInteractable(!pending && Data && Data->CanClaim());
    }
}

void AchievementCardView::SetCurrencyIcon(const std::string& currency) {
    if (!rewardCurrencyIcon) {
        return;
    }
    rewardCurrencyIcon->GetGameObject()->SetActive(true);
    LoadCurrencyIcon(currency).Forget();
}

// The name is taken by value so that the coroutine owns it across the wait.
engine::Task<void> AchievementCardView::LoadCurrencyIcon(std::string currency) {
    engine::Ref<AchievementCardView> self(this);
    std::shared_ptr<engine::Sprite> sprite = co_await AssetLoader::LoadIconAsync(currency, "");
    if (!self || !sprite) {
        co_return;
    }
    if (engine::Image* icon = rewardCurrencyIcon.Get()) {
        icon->sprite = sprite;
        icon->SetNativeSize();
    }
}

engine::Task<void> AchievementCardView::UpdateTierBadges(int activeTier, std::string itemId) {
    engine::Ref<AchievementCardView> self(this);
    // Taken before the first wait. If a second update raises the field from 1 to 2 while the first
    // still loads, the first later finds 2 and stops before the marks.
    const int generation = ++badgeGeneration_;
    engine::Ref<AchievementBadge> badges[3] = {tier1Badge, tier2Badge, tier3Badge};
    for (int n = 0; n < 3; ++n) {
        if (AchievementBadge* b = badges[n].Get()) {
            co_await b->LoadTierSpriteAsync(n + 1);
        }
    }
    for (int n = 0; n < 3; ++n) {
        if (AchievementBadge* b = badges[n].Get()) {
            co_await b->LoadIconSpriteAsync(itemId);
        }
    }
    // self is tested first, since badgeGeneration_ can only be read while the card lives.
    if (!self || generation != badgeGeneration_) {
        co_return;
    }
    for (int n = 0; n < 3; ++n) {
        if (AchievementBadge* b = badges[n].Get()) {
            b->SetActive(activeTier == n + 1, fadedTierAlpha);
        }
    }
}

} // namespace lobby
