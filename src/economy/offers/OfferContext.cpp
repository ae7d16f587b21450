/*
 * Fills and empties the static fields that carry one offer to its page; there is a single slot, so
 * a new Set replaces the previous offer.
 */
#include "economy/offers/OfferContext.h"

namespace Tavrin::OfferEngine {

void OfferContext::Set(std::string offerKey, std::string perItemKey, OfferDisplayType displayType,
                       SpecialOfferViewType viewType, std::optional<std::vector<std::string>> bonusAvatars,
                       std::optional<std::vector<std::string>> bonusFrames) {
    OfferKey = std::move(offerKey);
    PerItemKey = std::move(perItemKey);
    DisplayType = displayType;
    ViewType = viewType;
    BonusAvatars = std::move(bonusAvatars);
    BonusFrames = std::move(bonusFrames);
}

void OfferContext::Clear() {
    // An empty OfferKey is what makes IsSet answer false.
    OfferKey.clear();
    PerItemKey.clear();
    BonusAvatars.reset();
    BonusFrames.reset();
}

} // namespace Tavrin::OfferEngine
