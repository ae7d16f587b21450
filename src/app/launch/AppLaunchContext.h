#pragma once

namespace app {

// Launch flags shared through the service registry (SingletonRegister<AppLaunchContext>).
struct AppLaunchContext {
    // Claimables or progress notices wait in the rewards inbox.
    bool UserHasClaimables = false;
    // The settings tables must be fetched again (versions changed, another app version, or a week old).
    bool NeedToGetAppSettings = false;
};

} // namespace app
