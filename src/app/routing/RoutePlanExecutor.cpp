/*
 * Runs a plan by passing its actions one at a time to Dispatch, which picks the service call by
 * the action's type and awaits it, except for music. Errors thrown anywhere in a step come back to
 * the loop, which decides whether to log and stop or to rethrow. Missing services differ in
 * effect: without a scene loader a scene step fails, while bootstrap, page and music steps are
 * passed over.
 */
#include "app/routing/RoutePlanExecutor.h"

#include "app/bootstrap/StartupLog.h"
#include "app/bootstrap/TaskTimeout.h"
#include "app/bootstrap/TypeName.h"
#include "app/routing/IBootstrapper.h"
#include "app/routing/ISceneLoader.h"
#include "app/routing/IUIHost.h"
#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "foundation/audio/IMusicPlayer.h"

#include <exception>

namespace Kavo::Navigation::Routing {

namespace {

// The error's kind and message, as the failure line shows it.
std::string ErrorText(const std::exception_ptr& error) {
    // Rethrowing is the way to reach the typed exception behind the pointer; this must be called
    // with a non-null one.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return app::TypeName::Short(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "unknown error";
    }
}

// The exception is raised inside Dispatch, so the loop treats a missing loader like any other
// failed action and ends the plan.
ISceneLoader& Scenes(const RouteContext& context) {
    if (context.Scenes() == nullptr) {
        throw engine::InvalidOperationException("The route context has no scene loader.");
    }
    return *context.Scenes();
}

// Null means that there is no host or it is not ready yet; page actions then do nothing and the
// plan goes on.
IUIHost* ReadyUI(const RouteContext& context) {
    IUIHost* ui = context.UI();
    return ui != nullptr && ui->IsReady() ? ui : nullptr;
}

} // namespace

// With three actions where the second throws, the third is not run, yet the returned task
// completes normally. A caller learns of a failure only from the log; cancellation alone is
// rethrown.
engine::Task<void> RoutePlanExecutor::ExecuteAsync(RoutePlanPtr plan, engine::CancellationToken ct) {
    if (!plan) {
        engine::Log::Error("ExecuteAsync called with null plan.");
        co_return;
    }
    // The count is read again before every action.
    for (size_t i = 0; i < plan->Actions.size(); ++i) {
        // This copy keeps the action alive while its step is suspended, even if the plan's list
        // changes, as Dispatch holds only a reference to it.
        const std::shared_ptr<RouteAction> action = plan->Actions[i];
        if (!action) {
            engine::Log::Warning(engine::Format("Action[{0}] is null, skipping.", i));
            continue;
        }
        const std::string kind = app::TypeName::ShortOf(*action);
        engine::Log::Info(engine::Format("Action[{0}]: {1}", i, kind));
        std::exception_ptr failure;
        bool cancelled = false;
        try {
            // Made apart from the co_await: g++ 12 destroys temporaries of a co_await operand twice.
            const engine::Task<void> step = Dispatch(*action, ct);
            co_await step;
        } catch (const engine::OperationCanceledException&) {
            // Cancellation has to be caught ahead of the catch-all, which would otherwise turn it
            // into a logged failure that the caller does not see.
            cancelled = true;
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (cancelled) {
            app::StartupLog::Warn(kind + " cancelled.");
            std::rethrow_exception(failure);
        }
        if (failure) {
            engine::Log::Error(engine::Format("Action failed: {0} | {1}", kind, ErrorText(failure)));
            co_return;
        }
    }
}

// The token affects the bootstrap branch only. Scene loads take none and page calls get an empty
// one, so a page or scene step that has begun is not cut short by it.
engine::Task<void> RoutePlanExecutor::Dispatch(const RouteAction& action, engine::CancellationToken ct) {
    const std::shared_ptr<RouteContext> context = _context ? _context : std::make_shared<RouteContext>();
    if (dynamic_cast<const RunBootstrapAction*>(&action) != nullptr) {
        IBootstrapper* bootstrapper = context->Bootstrapper();
        // Without a bootstrapper the step counts as finished, so the plan continues.
        if (bootstrapper == nullptr || bootstrapper->IsDone()) {
            co_return;
        }
        const engine::Task<void> run = bootstrapper->RunAsync(ct);
        co_await run;
        // RunAsync may return without success, so its completion alone does not let the plan go
        // on.
        if (!bootstrapper->IsDone()) {
            // Stays here until a retry from the splash succeeds or the token fires.
            const engine::Task<void> success = app::TaskExtention::WithCancellation(bootstrapper->UntilSuccess(), ct);
            co_await success;
        }
    } else if (const auto* load = dynamic_cast<const LoadSceneAction*>(&action)) {
        // A load that fails throws from the await, so the page actions after it are not run in the
        // wrong scene.
        const engine::Task<void> loaded = Scenes(*context).LoadAsync(load->SceneName);
        co_await loaded;
    } else if (dynamic_cast<const ReloadSceneAction*>(&action) != nullptr) {
        const engine::Task<void> reloaded = Scenes(*context).ReloadAsync();
        co_await reloaded;
    } else if (dynamic_cast<const HideAllScreensAction*>(&action) != nullptr) {
        if (IUIHost* ui = ReadyUI(*context)) {
            const engine::Task<void> hidden = ui->HideAllAsync(engine::CancellationToken::None());
            co_await hidden;
        }
    } else if (const auto* show = dynamic_cast<const ShowScreenAction*>(&action)) {
        if (IUIHost* ui = ReadyUI(*context)) {
            const engine::Task<void> shown = ui->ShowAsync(show->ScreenId, show->ShowType, engine::CancellationToken::None());
            co_await shown;
        }
    } else if (const auto* wait = dynamic_cast<const ShowScreenWaitForHideAction*>(&action)) {
        if (IUIHost* ui = ReadyUI(*context)) {
            // The plan stands still here for as long as the page stays open, which is what puts
            // pages in sequence.
            const engine::Task<void> closing =
                ui->ShowAndWaitForHideAsync(wait->ScreenId, wait->ShowType, engine::CancellationToken::None());
            co_await closing;
        }
    } else if (dynamic_cast<const StopMusicAction*>(&action) != nullptr) {
        if (IMusicPlayer* music = context->MusicPlayer()) {
            // The task is let go, so the next action, such as a scene load, starts without waiting
            // for the music to stop.
            music->StopMusic().Forget();
        }
    } else if (dynamic_cast<const PlayMusicAction*>(&action) != nullptr) {
        if (IMusicPlayer* music = context->MusicPlayer()) {
            music->PlayMenuMusic().Forget();
        }
    } else {
        // StartMatchAction ends up here too. This is a warning and not a failure, so the remaining
        // actions still run.
        engine::Log::Warning("Unknown action type: " + app::TypeName::Full(typeid(action)));
    }
}

} // namespace Kavo::Navigation::Routing
