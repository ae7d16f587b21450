#pragma once

#include "app/operations/StartupStep.h"

namespace app {

// Fetches the settings-version record on its own; not one of the boot's steps.
class GetAppSettingsVersionOperation final : public StartupStep {
public:
    GetAppSettingsVersionOperation() : StartupStep("دریافت نسخه تنظیمات", true, 2) {}
    engine::Task<OpResult> RunAsync(engine::CancellationToken ct) override;
};

} // namespace app
