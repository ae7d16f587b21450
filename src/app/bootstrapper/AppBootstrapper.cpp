/*
 * Runs the start-up steps through one runner and shows their course on a splash page. The public
 * run methods lead to RunPass, which wires the runner, fetches the page if there is none, awaits
 * the steps and then records success or puts up the error panel. Meanwhile the runner's events
 * feed the page's status and progress. Success sets the done flag and the app state, then
 * completes the source that UntilSuccess waits on.
 */
#include "app/bootstrapper/AppBootstrapper.h"

#include "app/bootstrap/StartupLog.h"
#include "base/Format.h"
#include "engine/core/Errors.h"
#include "foundation/state/AppState.h"
#include "foundation/ui/UIController.h"

namespace app {

namespace {
const char* const StepStarted = "مرحله ({0}/{1}) {2}";
const char* const StepRetry = "{0} ) تلاش {1}/{2} (";
const char* const AllDone = "بارگذاری موفق";
const char* const Starting = "شروع بارگذاری بازی...";
const char* const Failed = "بارگذاری ناموفق.";
const char* const RetryingFailed = "در حال تلاش برای رفع مشکلات بارگذاری...";
const char* const RetryFailedAgain = "بارگذاری بازی همچنان ناموفق.";
const char* const RetryingAll = "در حال تلاش دوباره برای بارگذاری...";
const char* const RetryAllFailed = "همچنان ناموفق در بارگذاری.";

using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;
} // namespace

AppBootstrapper::AppBootstrapper(std::shared_ptr<IAppState> appState, std::shared_ptr<StartupRunner::Operations> ops)
    : _appState(std::move(appState)), _ops(std::move(ops)) {
    if (!_ops) {
        throw engine::ArgumentNullException("ops");
    }
}

engine::Task<void> AppBootstrapper::UntilSuccess() const {
    // The task belongs to the source held at this moment; a later reset does not move the waiter
    // to the new source.
    const engine::Task<bool> success = _untilSuccess.GetTask();
    co_await success;
}

void AppBootstrapper::MarkSuccess() {
    if (!_untilSuccess.IsCompleted()) {
        _untilSuccess.TrySetResult(true);
    }
}

void AppBootstrapper::ResetUntilSuccess() {
    // Only a completed source is replaced: swapping a pending one would leave its waiters on a
    // source that MarkSuccess no longer reaches.
    if (_untilSuccess.IsCompleted()) {
        _untilSuccess = engine::CompletionSource<bool>(engine::ContinuationMode::Asynchronous);
    }
}

void AppBootstrapper::WireRunner() {
    // The runner is built once and kept for later passes; subscribing again would handle each
    // event twice.
    if (_runner) {
        return;
    }
    _runner = std::make_unique<StartupRunner>(_ops);
    _runner->OnStepStarted.Subscribe([this](int index, int total, const std::string& name) {
        if (SplashDialog* s = Splash()) {
            s->SetStatus(base::Format(StepStarted, index, total, name));
            // The step has only begun, so it does not count as done: index 3 of 5 shows progress 2
            // of 5.
            s->SetProgress(index - 1, total);
        }
    });
    _runner->OnStepRetry.Subscribe([this](const std::string& name, int attempt, int max) {
        if (SplashDialog* s = Splash()) {
            s->SetStatus(base::Format(StepRetry, name, attempt, max));
        }
    });
    _runner->OnStepFailed.Subscribe([](const std::string& name, const std::string& error, bool critical) {
        StartupLog::Warn(base::Format("Startup step failed: {0} | critical={1}\n{2}", name,
                                      critical ? "True" : "False", error));
    });
    _runner->OnAllCompleted.Subscribe([this] {
        if (SplashDialog* s = Splash()) {
            const int n = static_cast<int>(_ops->size());
            s->SetProgress(n, n);
            s->SetStatus(AllDone);
        }
    });
}

void AppBootstrapper::UseSplash(SplashDialog* splash) {
    _splash = splash;
    if (splash != nullptr) {
        // One run at a time: a press while a run is going is ignored (the panel is hidden then anyway).
        splash->SetRetryButtonOnClick([this] {
            if (!Running()) {
                RetryFailedAsync({}).Forget();
            }
        });
    }
}

engine::Task<void> AppBootstrapper::EnsureSplash() {
    if (Splash() != nullptr) {
        co_return;
    }
    const engine::Ref<Zolt::UI::Controller::IUserInterface> page =
        co_await UIController::GetDialogAsync(SplashDialog::PageName);
    // Null when no page came or it is of another type; the pass then runs without a splash, and
    // the next one fetches again.
    auto* splash = page ? dynamic_cast<SplashDialog*>(page.Get()) : nullptr;
    UseSplash(splash);
    if (splash != nullptr) {
        UIController::ShowDialog(splash, UIShowType::REPLACE_CURRENT);
    }
}

engine::Task<void> AppBootstrapper::RunAsync(engine::CancellationToken ct) {
    // An app state that already reports the network as initialized counts as a finished start-up,
    // so no step runs.
    if (isDone_ || (_appState && _appState->IsNetworkInitialized())) {
        isDone_ = true;
        co_return;
    }
    co_await RunPass(Pass::First, ct);
}

engine::Task<void> AppBootstrapper::RetryFailedAsync(engine::CancellationToken ct) {
    return RunPass(Pass::RetryFailed, ct);
}

engine::Task<void> AppBootstrapper::RetryAllAsync(engine::CancellationToken ct) { return RunPass(Pass::RetryAll, ct); }

engine::Task<void> AppBootstrapper::RunPass(Pass pass, engine::CancellationToken ct) {
    WireRunner();
    // Raised before the first co_await, so Running() holds while the page is still being fetched.
    ++running_;
    std::exception_ptr failure;
    try {
        co_await EnsureSplash();
        if (SplashDialog* s = Splash()) {
            s->ShowErrorUI(false);
            s->ShowLoadingUI(true);
            s->SetStatus(pass == Pass::First ? Starting : pass == Pass::RetryFailed ? RetryingFailed : RetryingAll);
            if (pass == Pass::First) {
                s->SetError("");
            }
        }
        if (pass == Pass::First) {
            StartupLog::Info("Runner started via AppBootstrapper.");
        }
        // Made apart from the co_await: g++ evaluates both arms of a conditional inside one.
        engine::Task<StartupRunResult> running;
        // First and RetryAll make the same runner call; they differ in status texts, logging and
        // the clearing of the error.
        if (pass == Pass::RetryFailed) {
            running = _runner->RetryFailedAsync(ct);
        } else {
            running = _runner->RunAsync(ct);
        }
        const StartupRunResult result = co_await running;
        if (pass == Pass::First) {
            StartupLog::Info(std::string("Startup finished. Success=") + (result.Success ? "True" : "False"));
        }
        if (result.Success) {
            isDone_ = true;
            // The setter is reached through the concrete AppState; another IAppState
            // implementation is left as it is.
            if (auto* state = dynamic_cast<AppState*>(_appState.get())) {
                state->SetIsNetworkInitialized(true);
            }
            // Comes last, so that waiters resumed by it find the done flag and the app state
            // already set.
            MarkSuccess();
        } else if (SplashDialog* s = Splash()) {
            s->ShowLoadingUI(false);
            s->ShowErrorUI(true);
            s->SetError(SplashView::BuildFailureMessage(result));
            s->SetStatus(pass == Pass::First ? Failed : pass == Pass::RetryFailed ? RetryFailedAgain : RetryAllFailed);
        }
    } catch (...) {
        // Kept and rethrown below, so that the counter is lowered on failure too; otherwise
        // Running() would stay true and the retry button would do nothing.
        failure = std::current_exception();
    }
    --running_;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace app
