#pragma once

namespace app {

// Flags of this launch, one instance in the service registry for the process; only FirstInteraction is stored.
class AppLaunchContext final {
public:
    bool ReturningFromMatch = false;
    bool UserHasClaimables = false;
    bool NeedToGetAppSettings = true;

    // True while the stored integer "first_interaction" is 0 (also when it was never stored).
    static bool FirstInteraction();
    // Writing false stores 1; the flag never returns to true on this device.
    static void SetFirstInteraction(bool value);
};

} // namespace app
