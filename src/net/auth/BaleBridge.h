#pragma once

#include <string>

namespace Tavrin::Network::Auth {

// The start-up data of the Bale messenger's mini-app, as the platform hands it over; the empty text when no messenger
// hosts the app (the desktop, and the Android build).
class BaleBridge {
public:
    static std::string GetWebAppInitData();
    static std::string GetInitData();
};

} // namespace Tavrin::Network::Auth
