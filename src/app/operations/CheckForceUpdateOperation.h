#pragma once

#include "app/operations/StartupStep.h"

namespace app {

// Stops the boot when the installed version is below the server's minimum (the popup returns until the player
// takes the update), and offers an optional update once.
class CheckForceUpdateOperation final : public StartupStep {
public:
    CheckForceUpdateOperation() : StartupStep("بررسی بهروزرسانی اجباری", true, 0) {}
    engine::Task<OpResult> RunAsync(engine::CancellationToken ct) override;

    static engine::Task<void> ShowForceUpdatePopupAsync(engine::CancellationToken ct);
    static engine::Task<void> ShowOptionalUpdatePopupAsync(engine::CancellationToken ct);
};

} // namespace app
