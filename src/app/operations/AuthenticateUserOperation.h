#pragma once

#include "app/operations/StartupStep.h"
#include "foundation/state/IAppState.h"

#include <memory>

namespace app {

// The start-up sign-in check. An expired session shows "Login" over the splash; the step passes only when
// somebody is signed in once that page is hidden, so a retry shows the page again.
class AuthenticateUserOperation final : public StartupStep {
public:
    static constexpr const char* LoginPage = "Login";

    explicit AuthenticateUserOperation(std::shared_ptr<IAppState> appState)
        : StartupStep("در حال بررسی وضعیت ورود کاربر", true, 2), _appState(std::move(appState)) {}
    engine::Task<OpResult> RunAsync(engine::CancellationToken ct) override;

private:
    std::shared_ptr<IAppState> _appState;
};

} // namespace app
