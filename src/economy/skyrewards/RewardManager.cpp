/*
 * Runs the reward inbox: loads the entries, builds one row for each, previews the selected one and
 * claims them all together. Enabling the page starts the load, and a selection drives both the row
 * highlight and an asynchronous preview in which the latest request wins. Claiming sends
 * claimables and notices as two separate requests; each answer sets its own done flag, and the
 * page closes once both are set. An empty inbox closes by a short countdown in Update. The end of
 * the code registers the page's components and their fields.
 */
#include "economy/skyrewards/RewardManager.h"

#include "foundation/rewards/ProgressNotifRewardChecker.h"
#include "economy/skyrewards/RewardEntries.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/ui/UserInterface.h"
#include "net/api/APIHandler.h"
#include "net/api/APIListener.h"

#include <algorithm>

namespace economy {

namespace Api = Tavrin::Network::Api;
using Api::APIListener;

namespace {

// Texts composed here.
constexpr const char* kClaimTitle = "دریافت جایزه";
constexpr const char* kClaimMessage = "دریافت جایزه ناموفق بود. لطفاً دوباره تلاش کنید.";

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

void RewardItem::SetRewardData(const RewardListItemData& data) {
    id = data.id;
    if (rewardIcon) {
        engine::Ref<engine::Image> icon = rewardIcon;
        // The coroutine has no captures and takes its data by value. Parameters are copied into
        // its frame and survive the wait, while captures would vanish with this temporary lambda.
        [](engine::Ref<engine::Image> image, std::string key, std::string atlas) -> engine::Task<void> {
            auto load = AssetLoader::LoadIconAsync(key, atlas);
            auto sprite = co_await load;
            // The row may have been destroyed while the icon was loading.
            if (image) {
                image->sprite = sprite;
            }
        }(icon, data.iconKey, data.iconAtlas)
                                                                         .Forget();
    }
    if (rewardQuantity) {
        rewardQuantity->SetText(QuantityLine(data));
    }
}

// A prepared reward text always wins. Without one, quantity 3 gives "x 3", and a row without a
// quantity shows its title or, failing that, its key.
std::string RewardItem::QuantityLine(const RewardListItemData& d) {
    if (d.quantity > 0) {
        return !d.rewardText.empty() ? d.rewardText : "x " + std::to_string(d.quantity);
    }
    return !d.rewardText.empty() ? d.rewardText : !d.title.empty() ? d.title : d.key;
}

// Adds up what the wallet gains, so inventory items and notices do not count. WALLET_COIN with 50
// and WALLET_CASH with 3 give {50, 3}.
std::pair<int, int> RewardManager::ClaimedTotals(const std::vector<Reward>& entries) {
    int coins = 0, cash = 0;
    for (const auto& e : entries) {
        if (e.source != RewardSource::Claimable || e.quantity < 1) {
            continue;
        }
        const std::string key = Lower(e.key);
        if (key.find("wallet") == std::string::npos) {
            continue;
        }
        (key.find("coin") != std::string::npos ? coins : cash) += e.quantity;
    }
    return {coins, cash};
}

void RewardManager::OnEnable() { Open(); }

// Answers that arrive while the page is disabled must not reach it, so the subscriptions are
// dropped here.
void RewardManager::OnDisable() { Detach(); }

// Raised on destruction, so whoever waits for the inbox hears of its end by whichever way it
// closed.
void RewardManager::OnDestroy() { OnSkyRewardsClosed.SafeRaise(); }

void RewardManager::Update() {
    // A negative value means that no countdown runs, which is the normal state when there are
    // entries.
    if (emptyCloseIn_ < 0.f) {
        return;
    }
    emptyCloseIn_ -= engine::Time::DeltaTime();
    if (emptyCloseIn_ < 0.f) {
        ClosePage();
    }
}

// Runs on each enable and reads the entries afresh. The notices are reported as shown before the
// empty check, so that call is also made with an empty list.
void RewardManager::Open() {
    emptyCloseIn_ = -1.f;
    rewards = RewardEntries::Load();
    std::vector<std::string> notices;
    for (const Reward& r : rewards) {
        if (r.source == RewardSource::ProgressNotif) {
            notices.push_back(r.id);
        }
    }
    ProgressNotifRewardChecker::MarkShown(notices);
    if (rewards.empty()) {
        emptyCloseIn_ = 1.f; // nothing waits: the page goes after a moment
        return;
    }
    RebuildRows();
    currentIndex = 0;
    SelectReward(0, false);
    if (nextButton) {
        // The page can be enabled more than once; without clearing, one tap would run the handler
        // several times.
        nextButton->RemoveAllListeners();
        nextButton->AddListener([this] { OnNextClicked(); });
    }
    if (claimAllButton) {
        claimAllButton->RemoveAllListeners();
        claimAllButton->AddListener([this] { OnClaimAllClicked(); });
    }
}

// Keeps scrollItems in step with rewards: the row at an index shows the entry at the same index,
// and SelectReward relies on that. Without a parent or a template the row list stays empty.
void RewardManager::RebuildRows() {
    if (scrollContent) {
        scrollContent->DestroyChildren();
    }
    scrollItems.clear();
    if (!scrollContent || !rowTemplate) {
        return;
    }
    for (size_t i = 0; i < rewards.size(); ++i) {
        RewardItem* row = engine::GameObject::Instantiate(*rowTemplate, scrollContent.Get());
        // The template may be inactive in the scene, so the copy is switched on explicitly.
        row->GetGameObject()->SetActive(true);
        row->SetRewardData(RewardEntries::ListData(rewards[i]));
        // Rows are copies, so their tap is the engine button's (the app button is not copied).
        if (auto* button = row->GetGameObject()->GetComponent<engine::Button>()) {
            // Captured by value, so each row keeps its own index after the loop has moved on.
            const int index = static_cast<int>(i);
            button->onClick.AddListener([this, index] {
                currentIndex = index;
                SelectReward(index, true);
            });
        }
        scrollItems.emplace_back(row);
    }
}

// Starts the preview, enlarges the chosen row while the others return to normal size, and scrolls
// to it. An index out of range does nothing. It does not change currentIndex, so callers set that
// themselves.
void RewardManager::SelectReward(int index, bool animate) {
    if (rewards.empty() || index < 0 || index >= static_cast<int>(rewards.size())) {
        return;
    }
    UpdatePreviewAsync(rewards[index], animate).Forget();
    for (size_t i = 0; i < scrollItems.size(); ++i) {
        if (RewardItem* row = scrollItems[i].Get()) {
            engine::Transform* t = row->GetGameObject()->GetTransform();
            // Ends a scale still running from an earlier selection, so two tweens do not pull on
            // one row.
            engine::Tweens::Kill(t);
            engine::Tweens::Scale(t, static_cast<int>(i) == index ? 1.15f : 1.f, 0.2f);
        }
    }
    if (scrollRect && index < static_cast<int>(scrollItems.size())) {
        // Spreads the rows evenly from 0 to 1: index 2 of 5 rows gives 2 / 4 = 0.5. The minimum of
        // 1 avoids dividing by zero for a single row.
        const float divisor = static_cast<float>(std::max<size_t>(1, scrollItems.size() - 1));
        scrollRect->SetNormalizedPosition({static_cast<float>(index) / divisor, 0.f});
    }
}

void RewardManager::OnNextClicked() {
    if (rewards.empty()) {
        return;
    }
    // Wraps around, so the step after the last entry shows the first.
    currentIndex = (currentIndex + 1) % static_cast<int>(rewards.size());
    SelectReward(currentIndex, true);
}

// The entry is taken by value because the coroutine outlives the call and rewards may be reloaded
// while it waits.
engine::Task<void> RewardManager::UpdatePreviewAsync(Reward entry, bool animate) {
    if (!previewRoot) {
        co_return;
    }
    // Each request takes a new number. If A takes 1 and B takes 2 before A has loaded, A finds 2
    // on waking and stops, so a slow load cannot replace a newer preview.
    const int token = ++previewToken;
    engine::Ref<RewardManager> self(this);
    const std::string address = RewardEntries::PreviewAddress(entry);
    std::shared_ptr<engine::Template> loaded;
    if (!address.empty()) {
        auto load = AssetLoader::LoadAssetAsync<engine::Template>(address);
        loaded = co_await load;
    }
    // The page may be gone, or a later selection has won.
    if (!self || token != previewToken || !previewRoot) {
        co_return;
    }
    engine::GameObject* made = nullptr;
    if (loaded) {
        // An empty address or a failed load leads to the fallback template.
        made = engine::ContentCatalogue::Shared().Instantiate(address, previewRoot.Get());
    } else if (fallbackPreviewTemplate) {
        made = engine::GameObject::Instantiate(*fallbackPreviewTemplate, previewRoot.Get());
        made->SetActive(true);
    }
    if (!made) {
        co_return; // the old preview stays
    }
    // The old preview is removed only now that its successor exists, so the area does not go blank
    // during a load.
    if (activePreviewView) {
        engine::Object::Destroy(activePreviewView.Get());
    }
    activePreviewView = engine::Ref<engine::GameObject>(made);
    IRewardPreviewView* view = nullptr;
    // The view may sit on any child, inactive ones included, and the first one found gets the
    // data. A template without a view is still shown, just unfilled.
    for (auto* c : made->GetComponentsInChildren<engine::Component>(true)) {
        if ((view = dynamic_cast<IRewardPreviewView*>(c))) {
            break;
        }
    }
    if (view) {
        view->Show(RewardEntries::PreviewData(entry));
    }
    engine::Transform* t = made->GetTransform();
    if (animate) {
        // Starts small and overshoots slightly on the way to full size.
        t->SetLocalScale({0.8f, 0.8f, 0.8f});
        engine::Tweens::Kill(t);
        engine::Tweens::Scale(t, 1.f, 0.3f)->SetEase(engine::Ease::OutBack);
    } else {
        t->SetLocalScale({1.f, 1.f, 1.f});
    }
}

// Zeroing the ids marks the handlers as gone. It is called both when the page is disabled and
// before a new claim.
void RewardManager::Detach() {
    APIListener::OnClaimReceived.Unsubscribe(claimOk_);
    APIListener::OnClaimFailed.Unsubscribe(claimFailed_);
    APIListener::OnDeleteProgressNotifReceived.Unsubscribe(deleted_);
    APIListener::OnDeleteProgressNotifFailed.Unsubscribe(deleteFailed_);
    claimOk_ = claimFailed_ = deleted_ = deleteFailed_ = 0;
}

// Subscribes to the answers, then sends up to two requests: one for the claimables and one for the
// notices. While isClaiming is set further taps are ignored, so the same entries are not sent
// twice.
void RewardManager::OnClaimAllClicked() {
    if (isClaiming || rewards.empty()) {
        return;
    }
    isClaiming = true;
    claimFailure_.reset();
    Detach();
    std::vector<std::string> claimIds, noticeIds;
    for (const auto& r : rewards) {
        (r.source == RewardSource::Claimable ? claimIds : noticeIds).push_back(r.id);
    }
    // Both flags are set before anything is sent, because a quick answer already checks them. A
    // request with no ids counts as done from the start.
    claimablesDone = claimIds.empty();
    progressNotifsDone = noticeIds.empty();
    if (!claimIds.empty()) {
        // The totals come from this copy, so a reload of rewards before the answer does not change
        // them. Notices in it are skipped by ClaimedTotals.
        const std::vector<Reward> claimed = rewards;
        // Used for success and failure alike. It drops both handlers, so a later claim answer does
        // not count for this round.
        auto done = [this] {
            claimablesDone = true;
            APIListener::OnClaimReceived.Unsubscribe(claimOk_);
            APIListener::OnClaimFailed.Unsubscribe(claimFailed_);
            claimOk_ = claimFailed_ = 0;
            TryFinishClaiming();
        };
        claimOk_ = APIListener::OnClaimReceived.Subscribe([claimed, done](const Api::ClaimItemApiData*) {
            auto [coins, cash] = ClaimedTotals(claimed);
            // A claim of inventory items alone gives {0, 0} and raises no event.
            if (coins > 0 || cash > 0) {
                OnRewardClaimed.SafeRaise(coins, cash);
            }
            done();
        });
        claimFailed_ = APIListener::OnClaimFailed.Subscribe(
            [this, done](Kavo::Api::ResponseStatus status, const std::string& message) {
                engine::Log::Error("Claim failed: " + std::string(Kavo::Api::ToString(status)) + " - " + message);
                // Kept until the notices have answered too; TryFinishClaiming shows it after
                // closing the page.
                claimFailure_ = Failure{status, message};
                done();
            });
        Api::APIHandler::ClaimItem(claimIds);
    }
    if (!noticeIds.empty()) {
        auto done = [this] {
            progressNotifsDone = true;
            APIListener::OnDeleteProgressNotifReceived.Unsubscribe(deleted_);
            APIListener::OnDeleteProgressNotifFailed.Unsubscribe(deleteFailed_);
            deleted_ = deleteFailed_ = 0;
            TryFinishClaiming();
        };
        deleted_ = APIListener::OnDeleteProgressNotifReceived.Subscribe([done](const auto*) { done(); });
        deleteFailed_ = APIListener::OnDeleteProgressNotifFailed.Subscribe(
            [done](Kavo::Api::ResponseStatus status, const std::string& message) {
                // A failed deletion is only logged. It still counts as done, so it neither holds
                // the page open nor brings up the error popup.
                engine::Log::Error("Progress notif delete failed: " + std::string(Kavo::Api::ToString(status)) +
                                   " - " + message);
                done();
            });
        Api::APIHandler::DeleteProgressNotifs(noticeIds);
    }
    TryFinishClaiming();
}

// Called after each answer and once after sending, so it must bear being called too early or too
// often. It waits for both flags, and clearing isClaiming lets the closing part run once per
// round.
void RewardManager::TryFinishClaiming() {
    if (!claimablesDone || !progressNotifsDone || !isClaiming) {
        return;
    }
    isClaiming = false;
    // The inbox goes first by its own reference: once the error popup is current, a close by page name would
    // leave the inbox open and whoever waits for it waiting.
    auto failure = claimFailure_;
    // The failure was copied to a local first, since the page is closed before it is shown and the
    // code after that must not depend on members.
    claimFailure_.reset();
    ClosePage();
    if (failure) {
        Sorvel::UI::ApiErrorHandler::Handle(failure->status, failure->message, std::nullopt, false, kClaimTitle, kClaimMessage,
                                Zolt::UI::Controller::UIShowType::OVER_CURRENT);
    }
}

void RewardManager::ClosePage() {
    // Stops the countdown, so Update does not ask for a second close.
    emptyCloseIn_ = -1.f;
    // Inactive parents are searched too, so the page is found even when it is hidden. Without one
    // nothing is closed.
    if (auto* page = GetGameObject()->GetComponentInParent<Zolt::UI::Controller::UserInterface>(true)) {
        page->Close();
    }
}

// Passes the references to the clone map so that a copied page points at its own parts. A new
// reference field set in the template needs a line here as well as in the registration below.
void RewardManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(scrollContent);
    map.Remap(rowTemplate);
    map.Remap(scrollRect);
    map.Remap(previewRoot);
    map.Remap(fallbackPreviewTemplate);
    map.Remap(nextButton);
    map.Remap(claimAllButton);
}

} // namespace economy

#include "economy/skyrewards/RewardPreviewItemViews.h"
#include "economy/skyrewards/RewardPreviewPackViews.h"
#include "economy/skyrewards/RewardPreviewViews.h"
#include "economy/skyrewards/SkyRewardsDialog.h"
#include "engine/content/ComponentRegistry.h"
#include "foundation/ui/PageComponents.h"

namespace economy {

void RegisterSkyRewardsComponents() {
    // The static initialiser runs on the first call only, so calling this again registers nothing
    // twice.
    static const bool once = [] {
        engine::ComponentRegistry& r = engine::ComponentRegistry::Shared();
        Zolt::UI::Controller::RegisterPageComponents();
        RegisterRewardPreviewItemViews();
        RegisterRewardPreviewPackViews();
        {
            // The dialog also takes the fields common to pages, which PageFields adds to its
            // entry.
            auto b = r.Register<SkyRewardsDialog>("SkyRewardsDialog");
            Zolt::UI::Controller::PageFields(b);
        }
        r.Register<RewardItem>("RewardItem")
            .Field("rewardIcon", &RewardItem::rewardIcon)
            .Field("rewardQuantity", &RewardItem::rewardQuantity);
        // The strings are the field names in the registry and are independent of the C++ names:
        // renaming a member leaves its string as it was.
        r.Register<RewardManager>("RewardManager")
            .Field("scrollContent", &RewardManager::scrollContent)
            .Field("rowTemplate", &RewardManager::rowTemplate)
            .Field("scrollRect", &RewardManager::scrollRect)
            .Field("previewRoot", &RewardManager::previewRoot)
            .Field("fallbackPreviewTemplate", &RewardManager::fallbackPreviewTemplate)
            .Field("nextButton", &RewardManager::nextButton)
            .Field("claimAllButton", &RewardManager::claimAllButton);
        r.Register<RewardPreviewCoinView>("RewardPreviewCoinView").Field("rewardAmountText", &RewardPreviewCoinView::rewardAmountText);
        r.Register<RewardPreviewCashView>("RewardPreviewCashView").Field("rewardAmountText", &RewardPreviewCashView::rewardAmountText);
        r.Register<RewardPreviewBadgeView>("RewardPreviewBadgeView")
            .Field("achievementTierImage", &RewardPreviewBadgeView::achievementTierImage)
            .Field("achievementIconImage", &RewardPreviewBadgeView::achievementIconImage)
            .Field("previewTitle", &RewardPreviewBadgeView::previewTitle)
            .Field("previewTierText", &RewardPreviewBadgeView::previewTierText)
            .Field("rewardDescriptionText", &RewardPreviewBadgeView::rewardDescriptionText)
            .Field("rewardAmountText", &RewardPreviewBadgeView::rewardAmountText)
            .Field("rewardCurrencyImage", &RewardPreviewBadgeView::rewardCurrencyImage);
        r.Register<RewardPreviewLevelView>("RewardPreviewLevelView")
            .Field("previewImage", &RewardPreviewLevelView::previewImage)
            .Field("previewTitle", &RewardPreviewLevelView::previewTitle)
            .Field("previewLevelText", &RewardPreviewLevelView::previewLevelText)
            .Field("rewardDescriptionText", &RewardPreviewLevelView::rewardDescriptionText)
            .Field("rewardAmountText", &RewardPreviewLevelView::rewardAmountText)
            .Field("rewardCurrencyImage", &RewardPreviewLevelView::rewardCurrencyImage);
        return true;
    }();
    (void)once;
}

} // namespace economy
