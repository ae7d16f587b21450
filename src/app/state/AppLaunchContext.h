#pragma once

namespace app {

// How this launch of the app came about; one instance in the per-type registry, never saved. The reply handlers and
// the match socket set the flags during start-up; the boot reads them when it picks its first screen.
class AppLaunchContext final {
public:
    bool OfflineMatchFromBootstrap = false;
    // The server reported the player as playing: the boot goes back to the match.
    bool ReturningFromMatch = false;
    bool UserHasClaimables = false;
    bool NeedToGetAppSettings = true;
};

} // namespace app
