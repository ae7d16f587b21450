/*
 * Runs the missions page from opening to claim and refresh. OnEnable reloads the model, fills both
 * lists with pooled cards and hooks the close button; OnDisable undoes the hook and hands the
 * cards back. A tap on a card goes through OnClaimClicked to claims_, and an accepted reply plays
 * the effects and later reloads and rebinds everything. spawnedCards_ holds the cards now out of
 * the pool, so each rebuild must return them before asking for new ones. The end of the file
 * registers the page's types while the program loads.
 */
#include "economy/missions/MissionsDialog.h"

#include "economy/missions/MissionCardPoolSO.h"
#include "economy/missions/MissionCardView.h"
#include "economy/missions/MissionsManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/util/StringExtensions.h"
#include "foundation/util/Utility.h"

namespace economy {

namespace {

// Texts composed here.
constexpr const char* kDailySummary = "ماموریت های روزانه ) {0}/{1} (";
constexpr const char* kWeeklySummary = "ماموریت های هفتگی ) {0}/{1} (";
constexpr const char* kUntilEnd = "تا پایان";
constexpr const char* kNoCountdown = "--:--:--";
constexpr const char* kXp = "XP<br><color=green>+{0}</color>";

constexpr float kRefreshDelaySeconds = 1.2f;

std::string Rtl(const std::string& s) { return foundation::StringExtensions::ReverseNumberWithSeparator(s); }

std::string CountdownText(const std::optional<std::chrono::milliseconds>& left) {
    // An empty value means there is no time to count down, and the dashes stand in for it.
    return left ? Rtl(foundation::Utility::FormatCountdown(*left, kUntilEnd)) : std::string(kNoCountdown);
}

void PlayBurst(engine::ParticleSystem* burst, engine::Vector3 position) {
    // Moved before it is switched on and played, so the burst begins at the card and not where the
    // last one was.
    burst->GetTransform()->SetPosition(position);
    burst->GetGameObject()->SetActive(true);
    burst->Play();
}

} // namespace

void MissionsDialog::OnEnable() {
    countdownTimer = 0.0f;
    if (data) {
        data->Load();
    }
    BindData();
    BindEvents();
}

// claims_ is left alone here: a claim still waiting for its reply stays in flight, and reopening
// the page finds it again through InFlight.
void MissionsDialog::OnDisable() {
    UnbindEvents();
    ReturnAllCards();
}

// Takes the place of the base page's back-input check: only the close button closes this page.
void MissionsDialog::Update() {
    if (!view) {
        return;
    }
    countdownTimer += engine::Time::DeltaTime();
    // The timer goes back to zero and drops any surplus, so the real step is the interval rounded
    // up to whole frames. With an interval of 1 second and frames of 0.3, the texts change every
    // 1.2 seconds.
    if (countdownTimer >= countdownUpdateInterval) {
        countdownTimer = 0.0f;
        UpdateCountdowns();
    }
}

void MissionsDialog::UpdateCountdowns() {
    MissionsView* v = view.Get();
    if (!v) {
        return;
    }
    if (engine::Text* t = v->dailyCountdownText.Get()) {
        t->SetText(CountdownText(MissionsManager::DailyResetCountdown()));
    }
    if (engine::Text* t = v->weeklyCountdownText.Get()) {
        t->SetText(CountdownText(MissionsManager::WeeklyResetCountdown()));
    }
}

void MissionsDialog::BindData() {
    MissionsView* v = view.Get();
    if (!v || !data) {
        return;
    }
    if (engine::Text* t = v->dailySummaryText.Get()) {
        t->SetText(engine::Format(kDailySummary, data->dailyCompleted, data->dailyTotal));
    }
    if (engine::Text* t = v->weeklySummaryText.Get()) {
        t->SetText(engine::Format(kWeeklySummary, data->weeklyCompleted, data->weeklyTotal));
    }
    // Without a pool the summaries are still written, but the lists are left as they are.
    if (!v->missionCardPool) {
        return;
    }
    // Both lists draw on the same pool. Returning first lets it reuse these cards, and keeps the
    // old ones from staying in the lists beside the new.
    ReturnAllCards();
    Spawn(v->dailyContent.Get(), data->dailyMissions);
    Spawn(v->weeklyContent.Get(), data->weeklyMissions);
}

void MissionsDialog::Spawn(engine::Transform* content, const std::vector<MissionDisplayData>& rows) {
    if (!content) {
        return;
    }
    auto& pool = *view->missionCardPool;
    // The shared pool is pointed at this list before any card is requested for it.
    pool.OverridePoolRoot(content);
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::Ref<MissionCardView> card = pool.Request();
        MissionCardView* c = card.Get();
        // A row for which the pool gives no card is skipped, and the rest still appear.
        if (!c) {
            continue;
        }
        c->GetTransform()->SetParent(content, false);
        // A reused card may have stood anywhere before, so its place is set from the row's index
        // to keep the sorted order.
        c->GetTransform()->SetSiblingIndex(static_cast<int>(i));
        // Bind has to come before SetClaimPending, which reads the row stored by Bind and
        // overrides the button state Bind has set.
        c->Bind(rows[i], [this](const std::string& taskId, const std::string& itemId) { OnClaimClicked(taskId, itemId); });
        // A claim still on its way keeps its card's button off through a rebuild.
        c->SetClaimPending(claims_.InFlight(rows[i].taskId, rows[i].itemId));
        spawnedCards_.push_back(card);
    }
    // Rebuilt once, after the last card is in place, so the layout is worked out for the full
    // list.
    if (auto* layout = content->GetGameObject()->GetComponent<engine::LayoutGroup>()) {
        layout->ForceRebuild();
    }
}

void MissionsDialog::BindEvents() {
    // Unhooking first makes a repeated call harmless: the close button never holds two of this
    // page's listeners.
    UnbindEvents();
    if (MissionsView* v = view.Get()) {
        if (engine::Button* b = v->closeButton.Get()) {
            closeListener_ = b->onClick.AddListener([this] { Close(); });
        }
    }
}

void MissionsDialog::UnbindEvents() {
    if (MissionsView* v = view.Get(); v && closeListener_) {
        if (engine::Button* b = v->closeButton.Get()) {
            b->onClick.RemoveListener(closeListener_);
        }
    }
    // 0 means no listener. It is cleared even when the view or button is already gone, since the
    // old id is of no more use.
    closeListener_ = 0;
}

void MissionsDialog::ReturnAllCards() {
    MissionsView* v = view.Get();
    if (v && v->missionCardPool) {
        for (auto& card : spawnedCards_) {
            // A card destroyed in the meantime is passed over, not returned.
            if (card) {
                v->missionCardPool->Return(card);
            }
        }
    }
    // Emptied even without a pool, so FindCard no longer finds cards from an earlier fill.
    spawnedCards_.clear();
}

// Looks a card up by both ids, because a rebuild may show the same mission on a different card.
// Null means the mission is not among the cards on show.
MissionCardView* MissionsDialog::FindCard(const std::string& taskId, const std::string& itemId) const {
    for (const auto& card : spawnedCards_) {
        if (MissionCardView* c = card.Get(); c && c->Data && c->Data->taskId == taskId && c->Data->itemId == itemId) {
            return c;
        }
    }
    return nullptr;
}

void MissionsDialog::OnClaimClicked(const std::string& taskId, const std::string& itemId) {
    // The effects start at the view's position when the card or its anchor is missing, and at the
    // origin when there is no view either.
    engine::Vector3 fallback{0, 0, 0};
    if (MissionsView* v = view.Get()) {
        fallback = v->GetTransform()->Position();
    }
    MissionCardView* card = FindCard(taskId, itemId);
    // Both positions are taken at the tap and stored by value, since by the time of the reply the
    // card may show another row or be back in the pool.
    const engine::Vector3 currencyAt =
        card && card->ClaimCurrencyEffectAnchor() ? card->ClaimCurrencyEffectAnchor()->Position() : fallback;
    const engine::Vector3 xpAt = card && card->ClaimXPEffectAnchor() ? card->ClaimXPEffectAnchor()->Position() : fallback;
    // The reply can come after the page is gone, so both callbacks reach it through this reference
    // and check it first.
    engine::Ref<MissionsDialog> self(this);
    const bool sent = claims_.Claim(
        taskId, itemId,
        [self, currencyAt, xpAt](const MissionsManager::ClaimReply& reply) {
            MissionsDialog* page = self.Get();
            if (!page || reply.Status() != Kavo::Api::ResponseStatus::SUCCEED) {
                return;
            }
            // A reply without a reward plays no effects but still leads to the refresh below.
            page->PlayClaimEffects(currencyAt, xpAt, reply.Body() ? reply.Body()->reward : std::nullopt);
            // The cards keep their present look for 1.2 seconds and are then rebuilt from reloaded
            // data. The XP popup runs on past that, as it belongs to the view and not to a card.
            page->StartRoutine(page->DelayedRefresh(kRefreshDelaySeconds));
        },
        [self, taskId, itemId] {
            if (MissionsDialog* page = self.Get()) {
                // Looked up again by ids instead of keeping the card from the tap, which may have
                // been given to another row since.
                if (MissionCardView* c = page->FindCard(taskId, itemId)) {
                    c->SetClaimPending(false);
                }
            }
        });
    // If another claim is still on its way, Claim returns false and this button stays usable.
    // After an accepted claim nothing here switches the button back on; the next Bind decides its
    // state.
    if (sent && card) {
        card->SetClaimPending(true);
    }
}

void MissionsDialog::PlayClaimEffects(engine::Vector3 currencyPosition, engine::Vector3 xpPosition,
                                      const std::optional<Tavrin::Network::Api::TaskReward>& reward) {
    MissionsView* v = view.Get();
    if (!reward || !v) {
        return;
    }
    // Both bursts when the reward credits both currencies.
    if (reward->coins > 0 && v->coinParticle) {
        PlayBurst(v->coinParticle.Get(), currencyPosition);
    }
    if (reward->cash > 0 && v->cashParticle) {
        PlayBurst(v->cashParticle.Get(), currencyPosition);
    }
    engine::Text* xpText = v->xpPopupText.Get();
    // The coin and cash bursts above do not depend on XP; only the popup is left out when there is
    // none.
    if (reward->xp <= 0 || !xpText) {
        return;
    }
    // The text's parent is what moves and scales, so everything inside the popup goes with it.
    engine::Transform* popup = xpText->GetTransform()->Parent();
    if (!popup) {
        return;
    }
    popup->SetPosition(xpPosition);
    popup->GetGameObject()->SetActive(true);
    xpText->SetText(Rtl(engine::Format(kXp, reward->xp)));
    // Stops the animation of an earlier claim, which would otherwise go on scaling this popup and
    // switch it off in the middle of the new one.
    engine::Tweens::Kill(popup);
    popup->SetLocalScale(engine::Vector3{0, 0, 0});
    engine::Ref<engine::GameObject> go(popup->GetGameObject());
    // Grows from 0 to 1.2 over 1.3 seconds, rests for 0.8 and shrinks away in 0.3, about 2.4
    // seconds in all. popup is a plain pointer, so each step checks go first in case the object
    // was destroyed meanwhile.
    engine::Tweens::Scale(popup, 1.2f, 1.3f)->SetEase(engine::Ease::OutBack)->OnComplete([popup, go] {
        if (!go) {
            return;
        }
        engine::Tweens::Scale(popup, 0.0f, 0.3f)->SetDelay(0.8f)->SetEase(engine::Ease::InBack)->OnComplete([go] {
            if (go) {
                go->SetActive(false);
            }
        });
    });
}

engine::Routine MissionsDialog::DelayedRefresh(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (data) {
        data->Load();
    }
    // The same path as on opening, so the claimed card gets its new marks and button from the
    // fresh rows. The close button's listener is not touched.
    BindData();
}

// Can be called any number of times. The constant at the end of the file calls it during static
// initialisation, so the registries are already used before main starts.
void RegisterMissionsPage() {
    // A static local is initialised once, so later calls skip the registration.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<MissionsDialog>("MissionsDialog");
            Zolt::UI::Controller::PageFields(b);
            // The quoted names are the keys under which the registry knows the members. Renaming a
            // member in C++ leaves its key as it is, while changing the string changes the key.
            b.Field("view", &MissionsDialog::view);
            b.Field("countdownUpdateInterval", &MissionsDialog::countdownUpdateInterval);
        }
        r.Register<MissionsView>("MissionsView")
            .Field("closeButton", &MissionsView::closeButton)
            .Field("dailyContent", &MissionsView::dailyContent)
            .Field("dailyCountdownText", &MissionsView::dailyCountdownText)
            .Field("dailySummaryText", &MissionsView::dailySummaryText)
            .Field("weeklyContent", &MissionsView::weeklyContent)
            .Field("weeklyCountdownText", &MissionsView::weeklyCountdownText)
            .Field("weeklySummaryText", &MissionsView::weeklySummaryText)
            .Field("coinParticle", &MissionsView::coinParticle)
            .Field("cashParticle", &MissionsView::cashParticle)
            .Field("xpPopupText", &MissionsView::xpPopupText)
            .Field("missionCardPool", &MissionsView::missionCardPool);
        r.Register<MissionCardView>("MissionCardView")
            .Field("missionNameText", &MissionCardView::missionNameText)
            .Field("progressText", &MissionCardView::progressText)
            .Field("progressSlider", &MissionCardView::progressSlider)
            .Field("progressColorDone", &MissionCardView::progressColorDone)
            .Field("progressColorDoing", &MissionCardView::progressColorDoing)
            .Field("progressFillImage", &MissionCardView::progressFillImage)
            .Field("rewardXpText", &MissionCardView::rewardXpText)
            .Field("rewardCoinsText", &MissionCardView::rewardCoinsText)
            .Field("rewardCashText", &MissionCardView::rewardCashText)
            .Field("rewardCurrencyIcon", &MissionCardView::rewardCurrencyIcon)
            .Field("rewardCashIcon", &MissionCardView::rewardCashIcon)
            .Field("completedBadge", &MissionCardView::completedBadge)
            .Field("claimedBadge", &MissionCardView::claimedBadge)
            .Field("tierBadge", &MissionCardView::tierBadge)
            .Field("tierBadgeImage", &MissionCardView::tierBadgeImage)
            .Field("claimButton", &MissionCardView::claimButton)
            .Field("claimButtonText", &MissionCardView::claimButtonText)
            .Field("claimCurrencyEffectAnchor", &MissionCardView::claimCurrencyEffectAnchor)
            .Field("claimXPEffectAnchor", &MissionCardView::claimXPEffectAnchor);
        auto& assets = engine::DataAssetRegistry::Shared();
        // The two assets form a chain: the factory receives the card template, and the pool below
        // receives the factory it gets its cards from.
        assets.Register<MissionCardFactorySO>("MissionCardFactorySO")
            .Setter<Kavo::Factory::TemplateKey>("loopItem", [](MissionCardFactorySO& f, Kavo::Factory::TemplateKey t) {
                f.SetTemplate(std::move(t));
            });
        assets.Register<MissionCardPoolSO>("MissionCardPoolSO")
            .Setter<std::shared_ptr<MissionCardFactorySO>>(
                "factory", [](MissionCardPoolSO& p, std::shared_ptr<MissionCardFactorySO> f) { p.SetFactory(f); });
        return true;
    }();
    (void)once;
}

} // namespace economy

// Known to templates as soon as the page is linked in.
const bool registeredMissionsPageAtLoad = (economy::RegisterMissionsPage(), true);
