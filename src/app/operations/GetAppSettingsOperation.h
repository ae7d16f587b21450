#pragma once

#include "app/operations/StartupStep.h"

namespace app {

// Downloads the game settings when the settings-version reply said the stored ones are out of date.
class GetAppSettingsOperation final : public StartupStep {
public:
    GetAppSettingsOperation() : StartupStep("دریافت تنظیمات", true, 2) {}
    engine::Task<OpResult> RunAsync(engine::CancellationToken ct) override;
};

} // namespace app
