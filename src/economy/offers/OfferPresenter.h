#pragma once

#include "economy/offers/OfferRule.h"
#include "engine/core/Event.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::OfferEngine {

// Turns a pending offer into an open page: resolves its definition and bonus items, fills OfferContext and asks
// the page stack for the page by name. The showing is recorded once the page has opened; a page that does not
// open records nothing and is reported through OnShowFailed.
class OfferPresenter {
public:
    // `milestone`: the level or table tier an offer about one is shown for.
    static void Show(OfferDisplayType displayType, const std::string& offerKey, bool isPaidModal,
                     const std::string& perItemKey, std::optional<int> milestone = std::nullopt);
    static bool IsOfferDialogVisible(OfferDisplayType displayType);
    static std::optional<std::string> ResolveUiTypeName(OfferDisplayType displayType);

    // The offer key of a page that was asked for and did not open.
    static inline engine::Event<const std::string&> OnShowFailed;

    // Forgets the showings waiting for their page (tests).
    static void Reset();

private:
    struct Requested {
        std::string pageName;
        std::string offerKey;
        std::string perItemKey;
        bool isPaid = false;
        std::optional<int> milestone;
    };
    static void EnsureSubscribed();
    static void PageOpened(const std::string& pageName);
    static void PageFailed(const std::string& pageName);

    static inline std::vector<Requested> _requested;
    static inline bool _subscribed = false;
};

} // namespace Tavrin::OfferEngine
