#pragma once

#include <string>

namespace Morvix::Events::MainMenu {

// What the lobby's effect events do with the effect catalogue: fire-and-forget plays and stops with a 0.5 s fade.
// Without an effect manager the change is logged and skipped.
void PlayLobbyEffect(const char* eventName, const std::string& id);
void StopLobbyEffect(const char* eventName, const std::string& id);

} // namespace Morvix::Events::MainMenu
