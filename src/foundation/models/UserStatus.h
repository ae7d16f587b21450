#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Network::Api {

// Per-account settings and rates decided by the server.
struct UserStatus {
    std::string key;
    std::vector<std::string> restrictions;
    float xpRatio = 0;
    float coinRatio = 0;
    float cashRatio = 0;
    float consumableRatio = 0;
    std::int32_t changeNamePriceInCoin = 0;
    std::int64_t freeCoinInterval = 0; // milliseconds between free-coin credits
    std::int32_t freeCoinAmount = 0;
    std::int64_t videoAdCoinInterval = 0; // milliseconds between credits of one video-ad slot
    std::int32_t videoAdCoinAmount = 0;
    bool defaultVoiceChat = false;
    bool myketVoiceChat = false;
    bool cafeBazaarVoiceChat = false;
    POOL_JSON_FIELDS(key, restrictions, xpRatio, coinRatio, cashRatio, consumableRatio, changeNamePriceInCoin,
                     freeCoinInterval, freeCoinAmount, videoAdCoinInterval, videoAdCoinAmount, defaultVoiceChat,
                     myketVoiceChat, cafeBazaarVoiceChat)
};

} // namespace Tavrin::Network::Api
