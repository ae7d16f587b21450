#pragma once

#include "foundation/models/InventoryItemAPI.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::OfferEngine {

// Random avatars and frames the player does not own yet, shown as bonus items with an offer.
class OfferBonusItems {
public:
    static std::vector<std::string> PickRandomAvatars(int count);
    static std::vector<std::string> PickRandomFrames(int count);
    static std::vector<std::string> PickRandomUnowned(std::string_view categoryTag, int count);

    static void CollectByTag(const std::vector<Network::Api::InventoryItemAPI>& items, std::string_view tag,
                             std::vector<const Network::Api::InventoryItemAPI*>& output);
    static std::set<std::string, std::less<>> GetOwnedKeys();
    static bool HasTag(const Network::Api::InventoryItemAPI& item, std::string_view tag);
};

} // namespace Tavrin::OfferEngine
