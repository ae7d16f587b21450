#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::Network::Api {

// A pack of the shop. A coin pack is tagged PACK and COIN, a cash pack PACK and CASH, the VIP pack VIP.
struct ShopItem {
    struct TAGS {
        static constexpr std::string_view BUNDLE = "BUNDLE";
        static constexpr std::string_view VIP = "VIP";
        static constexpr std::string_view PACK = "PACK";
        static constexpr std::string_view CASH = "CASH";
        static constexpr std::string_view COIN = "COIN";
    };

    std::string key;
    std::int32_t coin = 0; // what the pack gives
    std::int32_t cash = 0;
    std::string currency;
    std::int32_t price = 0; // in `currency`
    bool isPeriodic = false;
    std::int32_t periodInDays = 0;
    std::string name;
    std::vector<std::string> tags;
    POOL_JSON_FIELDS(key, coin, cash, currency, price, isPeriodic, periodInDays, name, tags)
};

} // namespace Tavrin::Network::Api
