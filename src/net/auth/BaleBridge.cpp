/*
 * Reads the messenger's start-up text from the platform shell; both methods give the same text.
 */
#include "net/auth/BaleBridge.h"

#include "engine/platform/PlatformShell.h"

namespace Tavrin::Network::Auth {

std::string BaleBridge::GetWebAppInitData() { return engine::PlatformShell::Current().MessengerInitData().value_or(""); }

std::string BaleBridge::GetInitData() { return GetWebAppInitData(); }

} // namespace Tavrin::Network::Auth
