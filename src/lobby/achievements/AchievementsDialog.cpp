/*
 * Runs the achievements page from opening to claim and refresh. Enabling it loads the model,
 * writes the summary, takes one pooled card per row and hooks the close button; disabling it
 * unhooks the button and returns the cards. A tap on a card goes through OnClaimClicked to
 * claims_, and an accepted reply plays a burst and starts a delayed reload that rebuilds the list.
 * Cards can be rebuilt while a claim is on its way, so replies find their card by task and item id
 * and not by a kept pointer.
 */
#include "lobby/achievements/AchievementsDialog.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/ui/PageComponents.h"
#include "lobby/achievements/AchievementBadge.h"
#include "lobby/achievements/AchievementCardPoolSO.h"

namespace lobby {

namespace {

// Texts composed here.
constexpr const char* kSummary = "دستاوردها ) {0}/{1} (";

// The burst starts at once and the reload waits this long, so the rebuild does not cut in at the
// moment of the reply.
constexpr float kRefreshDelaySeconds = 1.2f;

} // namespace

void AchievementsDialog::OnEnable() {
    // Loaded before BindData, which only reads what the model already holds.
    if (data) {
        data->Load();
    }
    BindData();
    BindEvents();
}

void AchievementsDialog::OnDisable() {
    // The cards go back to the pool here, so a closed page holds none and the next opening builds
    // the list afresh.
    UnbindEvents();
    ClearSpawnedCards();
}

void AchievementsDialog::BindData() {
    AchievementsView* v = view.Get();
    if (!v || !data) {
        return;
    }
    if (engine::Text* t = v->achievementsSummaryText.Get()) {
        t->SetText(engine::Format(kSummary, data->achievementCompleted, data->achievementTotal));
    }
    PopulateAchievements();
}

void AchievementsDialog::BindEvents() {
    // Dropping the old listener first keeps repeated calls from stacking up, which would run Close
    // several times for one tap.
    UnbindEvents();
    if (AchievementsView* v = view.Get()) {
        if (engine::Button* b = v->closeButton.Get()) {
            closeListener_ = b->onClick.AddListener([this] { Close(); });
        }
    }
}

void AchievementsDialog::UnbindEvents() {
    if (AchievementsView* v = view.Get(); v && closeListener_) {
        if (engine::Button* b = v->closeButton.Get()) {
            b->onClick.RemoveListener(closeListener_);
        }
    }
    // Zero stands for no listener. It is reset even when the view or button is gone, so a stale id
    // is not used later.
    closeListener_ = 0;
}

void AchievementsDialog::ClearSpawnedCards() {
    AchievementsView* v = view.Get();
    if (v && v->achievementCardPool) {
        for (auto& card : _spawnedCards) {
            v->achievementCardPool->Return(card);
        }
    }
    // Emptied even without a pool, so FindCard cannot meet cards of the former list.
    _spawnedCards.clear();
}

void AchievementsDialog::PopulateAchievements() {
    AchievementsView* v = view.Get();
    if (!v || !data || !v->achievementCardPool) {
        return;
    }
    // The old cards return before new ones are requested, so the pool can hand them out again, and
    // a rebuild does not show rows twice.
    ClearSpawnedCards();
    engine::Transform* content = v->achievementsContent.Get();
    if (!content) {
        return;
    }
    auto& pool = *v->achievementCardPool;
    pool.OverridePoolRoot(content);
    for (size_t i = 0; i < data->achievements.size(); ++i) {
        engine::Ref<AchievementCardView> card = pool.Request();
        AchievementCardView* c = card.Get();
        // A row for which the pool gives no card is left out, and the remaining rows still get
        // theirs.
        if (!c) {
            continue;
        }
        c->GetTransform()->SetParent(content, false);
        // A pooled card may come back at another place among its siblings; the row index restores
        // the order of the data.
        c->GetTransform()->SetSiblingIndex(static_cast<int>(i));
        c->Bind(data->achievements[i], [this](const std::string& taskId, const std::string& itemId) {
            OnClaimClicked(taskId, itemId);
        });
        // A claim still on its way keeps its card's button off through the rebuild.
        const auto& row = data->achievements[i];
        // Has to follow Bind, which sets the button from the row alone and would switch it on
        // again.
        c->SetClaimPending(claims_.InFlight(row.taskId, row.itemId));
        _spawnedCards.push_back(card);
    }
    // Done once after the loop, when all the cards are in place, and not once per card.
    if (auto* layout = content->GetGameObject()->GetComponent<engine::LayoutGroup>()) {
        layout->ForceRebuild();
    }
}

// Both ids must match. The result may be null, and it should not be kept across a wait, since a
// rebuild can give the same card another row.
AchievementCardView* AchievementsDialog::FindCard(const std::string& taskId, const std::string& itemId) const {
    for (const auto& card : _spawnedCards) {
        if (AchievementCardView* c = card.Get(); c && c->Data && c->Data->taskId == taskId && c->Data->itemId == itemId) {
            return c;
        }
    }
    return nullptr;
}

void AchievementsDialog::OnClaimClicked(const std::string& taskId, const std::string& itemId) {
    // The place is fixed at the tap, because the card may have moved or been returned when the
    // reply comes. The card's anchor is used first, then the view's position, and the origin if
    // neither exists.
    engine::Vector3 position{0, 0, 0};
    AchievementCardView* card = FindCard(taskId, itemId);
    if (card && card->claimCurrencyEffectAnchor) {
        position = card->claimCurrencyEffectAnchor->Position();
    } else if (AchievementsView* v = view.Get()) {
        position = v->GetTransform()->Position();
    }
    // The callbacks hold this Ref in place of a bare pointer, so a reply that arrives after the
    // page is destroyed finds null and does nothing.
    engine::Ref<AchievementsDialog> self(this);
    const bool sent = claims_.Claim(
        taskId, itemId,
        [self, position](const economy::MissionsManager::ClaimReply& reply) {
            AchievementsDialog* page = self.Get();
            if (!page || reply.Status() != Kavo::Api::ResponseStatus::SUCCEED) {
                return;
            }
            // A reply without a body or reward plays no burst, but the refresh below still starts.
            page->PlayClaimEffects(position, reply.Body() ? reply.Body()->reward : std::nullopt);
            page->StartRoutine(page->DelayedRefresh(kRefreshDelaySeconds));
        },
        [self, taskId, itemId] {
            if (AchievementsDialog* page = self.Get()) {
                // Searched again by id, because the list may have been rebuilt since the tap; with
                // no match there is no button to restore.
                if (AchievementCardView* c = page->FindCard(taskId, itemId)) {
                    c->SetClaimPending(false);
                }
            }
        });
    // The button goes off only if the claim was really sent. When Claim returns false the tap
    // leaves the card as it was.
    if (sent && card) {
        card->SetClaimPending(true);
    }
}

void AchievementsDialog::PlayClaimEffects(engine::Vector3 position,
                                          const std::optional<Tavrin::Network::Api::TaskReward>& reward) {
    AchievementsView* v = view.Get();
    if (!reward || !v) {
        return;
    }
    engine::ParticleSystem* burst = nullptr;
    // At most one burst plays. Coins come first, so 50 coins with 2 cash plays the coin burst; the
    // cash burst plays if there are no coins or no coin effect is set.
    if (reward->coins > 0 && v->coinParticle) {
        burst = v->coinParticle.Get();
    } else if (reward->cash > 0 && v->cashParticle) {
        burst = v->cashParticle.Get();
    }
    if (!burst) {
        return;
    }
    // Moved before it is switched on and played, so the burst starts at the card and not where it
    // last played.
    burst->GetTransform()->SetPosition(position);
    burst->GetGameObject()->SetActive(true);
    burst->Play();
}

engine::Routine AchievementsDialog::DelayedRefresh(float seconds) {
    // Only the routine waits; the page stays usable, and the reload then reads the state the
    // service has at that later moment.
    co_await engine::WaitForSeconds(seconds);
    OnTasksUpdated();
}

void AchievementsDialog::OnTasksUpdated() {
    if (data) {
        data->Load();
    }
    // Only the data is bound again. The close listener is still in place from OnEnable and needs
    // no second hook.
    BindData();
}

void RegisterAchievementsPage() {
    // A local static is initialised once, so the call at load time and later calls together
    // register each type a single time.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<AchievementsDialog>("AchievementsDialog");
            // Adds the fields common to pages before the page's own view field.
            Zolt::UI::Controller::PageFields(b);
            b.Field("view", &AchievementsDialog::view);
        }
        // The strings are the names by which templates find the fields. Renaming a member is
        // harmless while its string stays, but changing a string breaks the templates that use it.
        r.Register<AchievementsView>("AchievementsView")
            .Field("closeButton", &AchievementsView::closeButton)
            .Field("achievementsContent", &AchievementsView::achievementsContent)
            .Field("achievementsSummaryText", &AchievementsView::achievementsSummaryText)
            .Field("coinParticle", &AchievementsView::coinParticle)
            .Field("cashParticle", &AchievementsView::cashParticle)
            .Field("achievementCardPool", &AchievementsView::achievementCardPool);
        r.Register<AchievementBadge>("AchievementBadge")
            .Field("tierImage", &AchievementBadge::tierImage)
            .Field("iconImage", &AchievementBadge::iconImage);
        r.Register<AchievementCardView>("AchievementCardView")
            .Field("achievementNameText", &AchievementCardView::achievementNameText)
            .Field("achievementDescriptionText", &AchievementCardView::achievementDescriptionText)
            .Field("progressText", &AchievementCardView::progressText)
            .Field("progressSlider", &AchievementCardView::progressSlider)
            .Field("rewardCoinsText", &AchievementCardView::rewardCoinsText)
            .Field("rewardCashText", &AchievementCardView::rewardCashText)
            .Field("rewardCurrencyIcon", &AchievementCardView::rewardCurrencyIcon)
            .Field("completedBadge", &AchievementCardView::completedBadge)
            .Field("claimedBadge", &AchievementCardView::claimedBadge)
            .Field("tier1Badge", &AchievementCardView::tier1Badge)
            .Field("tier2Badge", &AchievementCardView::tier2Badge)
            .Field("tier3Badge", &AchievementCardView::tier3Badge)
            .Field("fadedTierAlpha", &AchievementCardView::fadedTierAlpha)
            .Field("claimButton", &AchievementCardView::claimButton)
            .Field("claimButtonText", &AchievementCardView::claimButtonText)
            .Field("claimCurrencyEffectAnchor", &AchievementCardView::claimCurrencyEffectAnchor);
        // Data assets are filled through setters: the factory receives its card template, and the
        // pool receives the factory from which it gets cards.
        auto& assets = engine::DataAssetRegistry::Shared();
        assets.Register<AchievementCardFactorySO>("AchievementCardFactorySO")
            .Setter<Kavo::Factory::TemplateKey>("loopItem", [](AchievementCardFactorySO& f,
                                                               Kavo::Factory::TemplateKey t) { f.SetTemplate(std::move(t)); });
        assets.Register<AchievementCardPoolSO>("AchievementCardPoolSO")
            .Setter<std::shared_ptr<AchievementCardFactorySO>>(
                "factory", [](AchievementCardPoolSO& p, std::shared_ptr<AchievementCardFactorySO> f) { p.SetFactory(f); });
        return true;
    }();
    (void)once;
}

} // namespace lobby

// Known to templates as soon as the page is linked in.
const bool registeredAtLoad = (lobby::RegisterAchievementsPage(), true);
