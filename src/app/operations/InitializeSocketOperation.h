#pragma once

#include "app/operations/StartupStep.h"

namespace app {

// Starts the match socket through the persistent network manager: done once the server's first state arrived.
class InitializeSocketOperation final : public StartupStep {
public:
    InitializeSocketOperation() : StartupStep("اتصال به سوکت", true, 2) {}
    engine::Task<OpResult> RunAsync(engine::CancellationToken ct) override;
};

} // namespace app
