#pragma once

#include "json/Json.h"

#include <string>

namespace app {

// A deep link's JSON record.
struct DeepLinkData {
    std::string target;
    std::string action;
    std::string data;
    POOL_JSON_FIELDS(target, action, data)
};

} // namespace app
