/*
 * Picks the version text by whether a settings object is present.
 */
#include "app/splash/SplashData.h"

namespace app {

std::string SplashData::AppVersion() const {
    return networkConfigSO ? Tavrin::Network::Config::NetworkConfigSO::APP_VERSION() : std::string("1.0.0");
}

} // namespace app
