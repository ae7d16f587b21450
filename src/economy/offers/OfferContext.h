#pragma once

#include "economy/offers/OfferRule.h"

#include <optional>
#include <string>
#include <vector>

namespace Tavrin::OfferEngine {

enum class SpecialOfferViewType { Economic = 0, Item = 1 };

// The hand-over from the offer presenter to the offer pages: they read it when they load and clear it when done.
// A page reports the key it read here when it closes, so a dismissal counts against the offer it showed.
class OfferContext {
public:
    static inline std::string OfferKey;
    static inline std::string PerItemKey;
    static inline OfferDisplayType DisplayType = OfferDisplayType::SpecialOffer;
    static inline SpecialOfferViewType ViewType = SpecialOfferViewType::Economic;
    static inline std::optional<std::vector<std::string>> BonusAvatars;
    static inline std::optional<std::vector<std::string>> BonusFrames;

    static void Set(std::string offerKey, std::string perItemKey, OfferDisplayType displayType,
                    SpecialOfferViewType viewType, std::optional<std::vector<std::string>> bonusAvatars,
                    std::optional<std::vector<std::string>> bonusFrames);
    // Keeps DisplayType and ViewType.
    static void Clear();
    static bool IsSet() { return !OfferKey.empty(); }
};

} // namespace Tavrin::OfferEngine
