#pragma once

namespace app {

// Launch flags shared through the service registry (SingletonRegister<AppLaunchContext>).
struct AppLaunchContext {
    // The match socket's state channel heard that the player is playing: the boot goes back to the match.
    bool ReturningFromMatch = false;
    // Claimables or progress notices wait in the rewards inbox.
    bool UserHasClaimables = false;
    // The settings tables must be fetched. True until a settings-version reply says the stored tables are current,
    // so a launch that never heard the versions still downloads them.
    bool NeedToGetAppSettings = true;

    // True while the stored integer "first_interaction" is 0 (also when it was never stored).
    static bool FirstInteraction();
    // Writing false stores 1; the flag never returns to true on this device.
    static void SetFirstInteraction(bool value);
};

} // namespace app
