/*
 * Opens offer pages and books a showing only after the page system confirms it. Show queues a
 * request in `_requested` and returns without waiting for the page; the UIController events
 * attached by EnsureSubscribed settle it later, through PageOpened or PageFailed. The two halves
 * meet in that queue and are matched by page name, so one event settles the oldest waiting request
 * for its page. An event for a page that no offer asked for finds nothing and is ignored.
 */
#include "economy/offers/OfferPresenter.h"

#include "economy/offers/LocalOfferCatalog.h"
#include "economy/offers/OfferBonusItems.h"
#include "economy/offers/OfferContext.h"
#include "economy/offers/OfferFrequencyStore.h"
#include "economy/offers/OfferPricing.h"
#include "engine/core/Log.h"
#include "foundation/ui/IUserInterface.h"
#include "foundation/ui/UIController.h"
#include "foundation/util/Ordinal.h"

#include <algorithm>

namespace Tavrin::OfferEngine {

using Zolt::UI::Controller::IUserInterface;
using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;

// A value outside the three cases falls through to nullopt, which Show logs and drops and
// IsOfferDialogVisible reports as not visible.
std::optional<std::string> OfferPresenter::ResolveUiTypeName(OfferDisplayType displayType) {
    switch (displayType) {
    case OfferDisplayType::SpecialOffer:
        return "SpecialOffer";
    case OfferDisplayType::VIPOffer:
        return "VIPOffer";
    case OfferDisplayType::FreeCoins:
        return "FreeCoins";
    }
    return std::nullopt;
}

bool OfferPresenter::IsOfferDialogVisible(OfferDisplayType displayType) {
    std::optional<std::string> page = ResolveUiTypeName(displayType);
    return page && UIController::IsDialogShowing(*page);
}

void OfferPresenter::Show(OfferDisplayType displayType, const std::string& offerKey, bool isPaidModal,
                          const std::string& perItemKey, std::optional<int> milestone) {
    std::optional<std::string> page = ResolveUiTypeName(displayType);
    if (!page) {
        // A value without a name is written as its number.
        engine::Log::Warning("[OfferPresenter] No UI type for display type " +
                             std::to_string(static_cast<int>(displayType)) + " — skipping.");
        return;
    }
    engine::Log::Info("[OfferPresenter] Showing offer '" + offerKey + "' via " + *page + ".");
    std::optional<Network::Api::OfferDefinition> def = LocalOfferCatalog::Resolve(offerKey);
    // The caller's key wins over the definition's item. The result only picks the view; the
    // context and the queue keep the raw `perItemKey`, so the store receives an empty key when the
    // caller gave none.
    const std::string resolvedItemKey = !perItemKey.empty() ? perItemKey : def ? def->itemKey : std::string();
    std::optional<std::vector<std::string>> avatars, frames;
    if (def) {
        if (def->bonusAvatarCount > 0) {
            avatars = OfferBonusItems::PickRandomAvatars(def->bonusAvatarCount);
        }
        if (def->bonusFrameCount > 0) {
            frames = OfferBonusItems::PickRandomFrames(def->bonusFrameCount);
        }
    }
    OfferContext::Set(offerKey, perItemKey, displayType, OfferPricing::ResolveViewType(def, resolvedItemKey),
                      std::move(avatars), std::move(frames));
    // Handlers and queue entry come before ShowDialogAsync: an event raised during that call would
    // otherwise find no request, and the showing would go unrecorded.
    EnsureSubscribed();
    _requested.push_back({*page, offerKey, perItemKey, isPaidModal, milestone});
    UIController::ShowDialogAsync(*page, UIShowType::STACK);
}

void OfferPresenter::EnsureSubscribed() {
    if (_subscribed) {
        return;
    }
    _subscribed = true;
    UIController::onDialogOpen.Subscribe([](IUserInterface* page) {
        if (page) {
            PageOpened(page->PageName());
        }
    });
    UIController::onPageLoadComplete.Subscribe([](const std::string& name, bool ok) {
        if (!ok) {
            PageFailed(name);
        }
    });
    UIController::onDialogDiscarded.Subscribe([](const std::string& name) { PageFailed(name); });
}

namespace {
template <class List> auto FindRequested(List& list, const std::string& pageName) {
    return std::find_if(list.begin(), list.end(), [&](const auto& r) {
        return foundation::Ordinal::EqualsIgnoreCase(r.pageName, pageName);
    });
}
} // namespace

void OfferPresenter::PageOpened(const std::string& pageName) {
    auto it = FindRequested(_requested, pageName);
    if (it == _requested.end()) {
        return;
    }
    Requested shown = std::move(*it);
    _requested.erase(it);
    OfferFrequencyStore::RecordOfferShown(shown.offerKey, shown.perItemKey);
    if (shown.milestone) {
        OfferFrequencyStore::RecordShownForMilestone(shown.offerKey, *shown.milestone);
    }
    if (shown.isPaid) {
        OfferFrequencyStore::RecordPaidModalShown();
    }
}

void OfferPresenter::PageFailed(const std::string& pageName) {
    auto it = FindRequested(_requested, pageName);
    if (it == _requested.end()) {
        return;
    }
    // Copied because the erase destroys the entry. The event is raised last, so a handler that
    // calls Show again works on a settled queue. If a page reports both a failed load and a
    // discard, the second report is ignored unless another request for that page is waiting.
    const std::string key = it->offerKey;
    _requested.erase(it);
    engine::Log::Warning("[OfferPresenter] Page '" + pageName + "' did not open — offer '" + key +
                         "' not recorded as shown.");
    OnShowFailed.SafeRaise(key);
}

// `_subscribed` stays set because the handlers remain attached; clearing it would make the next
// Show attach them twice, and one event could then settle two requests.
void OfferPresenter::Reset() { _requested.clear(); }

} // namespace Tavrin::OfferEngine
