#pragma once

#include "app/operations/StartupStep.h"

namespace app {

// Starts the REST library, then fetches the settings versions (which also decides whether the settings step
// downloads anything).
class InitializeNetworkOperation final : public StartupStep {
public:
    InitializeNetworkOperation() : StartupStep("اتصال به سرور", true, 2) {}
    engine::Task<OpResult> RunAsync(engine::CancellationToken ct) override;
};

} // namespace app
