#pragma once

#include <string>

namespace Kavo::Api {

// Set by the REST facade's initialisation; no request reads them.
struct AppConfig {
    static inline std::string APP_VERSION = "1.0.6";
    static inline std::string OS_VERSION = "1";
    static inline std::string OS_NAME = "android";
    static inline std::string FIREBASE_TOKEN = "token";
};

} // namespace Kavo::Api
