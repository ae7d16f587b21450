#pragma once
#include "foundation/models/SettingsItems.h"
#include "json/Json.h"

#include <optional>

namespace Tavrin::Network::Api {

// The reply of the whole settings download.
struct SettingsModel {
    std::optional<SettingsItems> items;
    POOL_JSON_FIELDS(items)
};

} // namespace Tavrin::Network::Api
