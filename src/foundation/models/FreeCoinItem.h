/*
 * Holds one JSON record of a key, a currency, an amount and a period counted in minutes, both
 * numbers starting at 0.
 */
#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>

namespace Tavrin::Network::Api {

struct FreeCoinItem {
    std::string key;
    std::string currency;
    std::int32_t amount = 0;
    std::int32_t periodInMinutes = 0;
    POOL_JSON_FIELDS(key, currency, amount, periodInMinutes)
};

} // namespace Tavrin::Network::Api
