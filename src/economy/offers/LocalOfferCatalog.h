#pragma once

#include "foundation/models/OfferDefinition.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Tavrin::OfferEngine {

// An offer key's content: the server's definition when the game settings carry one, else the built-in one.
class LocalOfferCatalog {
public:
    static std::optional<Network::Api::OfferDefinition> Resolve(std::string_view offerKey);
    static bool HasLocalDefinition(std::string_view offerKey);

private:
    static const std::map<std::string, Network::Api::OfferDefinition, std::less<>>& Catalog();
    static std::map<std::string, Network::Api::OfferDefinition, std::less<>> BuildCatalog();
};

} // namespace Tavrin::OfferEngine
