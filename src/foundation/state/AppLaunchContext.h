#pragma once

#include <memory>

namespace Kavo::Navigation::Intents {
struct DeepLinkPayload;
}

namespace app {

class AppState;

// Launch flags shared through the service registry (SingletonRegister<AppLaunchContext>), made on first use and
// kept for the process; only FirstInteraction is stored.
struct AppLaunchContext final {
    // Declared for the boot screen's offline match; nothing sets or reads it.
    bool OfflineMatchFromBootstrap = false;
    // The match socket's state channel heard that the player is playing: the boot goes back to the match.
    bool ReturningFromMatch = false;
    // Claimables or progress notices wait in the rewards inbox.
    bool UserHasClaimables = false;
    // The settings tables must be fetched. True until a settings-version reply says the stored tables are current,
    // so a launch that never heard the versions still downloads them.
    bool NeedToGetAppSettings = true;
    // The screen a deep link asked for; none unless a link brought the app up.
    std::shared_ptr<Kavo::Navigation::Intents::DeepLinkPayload> DeepLink;
    // Declared beside the flags; nothing sets or reads it.
    std::shared_ptr<AppState> appState;

    // True while the stored integer "first_interaction" is 0 (also when it was never stored).
    static bool FirstInteraction();
    // Writing false stores 1; the flag never returns to true on this device, so writing true changes nothing.
    static void SetFirstInteraction(bool value);
};

} // namespace app
