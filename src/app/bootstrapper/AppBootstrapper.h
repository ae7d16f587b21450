#pragma once

#include "app/bootstrap/StartupRunner.h"
#include "app/routing/IBootstrapper.h"
#include "app/splash/SplashDialog.h"
#include "engine/task/CompletionSource.h"
#include "foundation/state/IAppState.h"

#include <memory>
#include <string>

namespace app {

// Runs the start-up steps behind the splash page and mirrors their progress there. A failed run shows the
// error panel with its retry button; the panel is hidden (so not clickable) while any run is going.
class AppBootstrapper final : public Kavo::Navigation::Routing::IBootstrapper {
public:
    // Throws ArgumentNullException("ops") without a list.
    AppBootstrapper(std::shared_ptr<IAppState> appState, std::shared_ptr<StartupRunner::Operations> ops);

    bool IsDone() const override { return isDone_; }
    engine::Task<void> RunAsync(engine::CancellationToken ct) override;
    engine::Task<void> RetryFailedAsync(engine::CancellationToken ct) override;
    engine::Task<void> RetryAllAsync(engine::CancellationToken ct) override;
    engine::Task<void> UntilSuccess() const override;
    engine::Task<bool> UntilSuccessResult() const { return _untilSuccess.GetTask(); }
    void MarkSuccess();
    void ResetUntilSuccess();
    // A splash page already loaded (else the first run fetches "Splash"); its retry button is wired here.
    void UseSplash(SplashDialog* splash);
    bool Running() const { return running_ > 0; }

private:
    enum class Pass { First, RetryFailed, RetryAll };
    engine::Task<void> RunPass(Pass pass, engine::CancellationToken ct);
    void WireRunner();
    engine::Task<void> EnsureSplash();
    SplashDialog* Splash() const { return _splash ? _splash.Get() : nullptr; }

    bool isDone_ = false;
    int running_ = 0;
    std::shared_ptr<IAppState> _appState;
    std::shared_ptr<StartupRunner::Operations> _ops;
    std::unique_ptr<StartupRunner> _runner;
    engine::Ref<SplashDialog> _splash;
    engine::CompletionSource<bool> _untilSuccess{engine::ContinuationMode::Asynchronous};
};

} // namespace app
