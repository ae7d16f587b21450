/*
 * Takes a navigation from intent to finished plan, and gives Navigator three functions through
 * which code that knows only Navigator reaches the registered router. NavigateAsync does the
 * checks, the plan and the gates before it returns, and Run then awaits the executor. The two
 * share the busy id: it is set before the plan is built, cleared on the ways out, and read by
 * IsNavigating and the waiting methods.
 */
#include "app/routing/AppRouter.h"

#include "app/routing/ColdStartIntent.h"
#include "app/routing/PostMatchIntentResolver.h"
#include "app/routing/ReloadCurrentSceneIntent.h"
#include "app/routing/StartMatchIntent.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"
#include "foundation/events/Simulation.h"
#include "foundation/navigation/Navigator.h"

namespace Kavo::Navigation::Routing {

namespace {

using Registry = Kavo::EventManager::Simulation;
using foundation::Navigator;

// The registered router at the time of the request, as the subsystems below the app found it themselves.
const std::shared_ptr<AppRouter>& Registered() { return Registry::SingletonRegister<AppRouter>::instance(); }

// True means that the request was handed to the router, not that it was carried out: a busy router
// drops it and the caller still gets true. False means that there is no router, or no app state to
// choose the destination after a match.
bool Navigate(Navigator::Destination destination, const std::string& reason, engine::CancellationToken ct) {
    const auto& router = Registered();
    if (!router) {
        return false;
    }
    std::shared_ptr<Intents::Intent> intent;
    switch (destination) {
    case Navigator::Destination::ColdStart:
        intent = std::make_shared<Intents::ColdStartIntent>();
        break;
    case Navigator::Destination::ReloadCurrentScene:
        // An empty reason is passed on as no reason at all.
        intent = std::make_shared<Intents::ReloadCurrentSceneIntent>(
            reason.empty() ? std::nullopt : std::optional<std::string>(reason));
        break;
    case Navigator::Destination::StartMatch:
        intent = std::make_shared<Intents::StartMatchIntent>();
        break;
    case Navigator::Destination::AfterMatch: {
        const auto& context = Registry::SingletonRegister<RouteContext>::instance();
        app::IAppState* state = context ? context->State() : nullptr;
        if (state == nullptr) {
            return false;
        }
        intent = Intents::PostMatchIntentResolver::Resolve(*state);
        break;
    }
    }
    // Nobody awaits the task, so the caller does not learn how the navigation ended.
    router->NavigateAsync(std::move(intent), std::move(ct)).Forget();
    return true;
}

// Without a registered router nothing can be navigating, so the answer is false.
bool IsNavigating() {
    const auto& router = Registered();
    return router && !router->NavigationID().empty();
}

engine::Task<void> WaitForNavigationComplete() {
    // Held for the wait, as a caller holding the router would.
    std::shared_ptr<AppRouter> router = Registered();
    if (router) {
        co_await router->WaitForNavigationCompleteAsync();
    }
}

} // namespace

// Filled at start-up of every program the router is linked into, so the subsystems below reach the registered
// router (made idle on first use) just as if they asked it themselves.
const bool navigatorFilled = (Navigator::Fill({&Navigate, &IsNavigating, &WaitForNavigationComplete}), true);

AppRouter::AppRouter() = default;

AppRouter::AppRouter(std::shared_ptr<RouteContext> context, std::shared_ptr<RoutePlanExecutor> executor)
    : AppRouter(std::move(context), std::move(executor),
                {std::make_shared<TutorialGate>(), std::make_shared<InitializationGate>()}) {}

AppRouter::AppRouter(std::shared_ptr<RouteContext> context, std::shared_ptr<RoutePlanExecutor> executor,
                     std::vector<std::shared_ptr<IRouteGate>> gates)
    : _context(std::move(context)), _executor(std::move(executor)), _gates(std::move(gates)) {}

// Not a coroutine itself: all but Run happens before the call returns, so a second request made
// right after it already finds the router busy. A null intent, a dropped request, an unbuildable
// plan and a block all give a completed task, so awaiting it does not tell them from success.
engine::Task<void> AppRouter::NavigateAsync(std::shared_ptr<Intents::Intent> intent, engine::CancellationToken ct) {
    if (!intent) {
        engine::Log::Error("NavigateAsync called with null intent.");
        return engine::CompletedTask();
    }
    if (!busy_->id.empty()) {
        engine::Log::Error("NavigateAsync is executing " + busy_->id + ".");
        return engine::CompletedTask();
    }
    // Whoever asked is gone already (the match view's way out, bound to its marker object).
    if (ct.IsCancellationRequested()) {
        // Tested before the router is marked busy, so there is nothing to clear, and the request
        // does not change the count or the last id.
        return engine::FromCanceled();
    }
    const std::string id = intent->Id();
    // Set before ToPlan and the gates run, so a navigation requested from inside them is dropped
    // instead of nested.
    busy_->id = id;
    lastIntentId_ = id;
    // Counted here, so a navigation whose plan fails or which a gate blocks is included.
    ++navigations_;

    RoutePlanPtr plan;
    try {
        plan = intent->ToPlan();
        if (!plan) {
            // Throwing sends a null plan down the same path as a failed build, which logs it and
            // frees the router.
            throw engine::InvalidOperationException("the intent gave no plan");
        }
    } catch (const std::exception& e) {
        engine::Log::Error("[AppRouter] The route of " + id + " could not be built: " + e.what());
        busy_->id.clear();
        return engine::CompletedTask();
    }
    // A copy, so the gates are all asked with the same context; without one they get an empty
    // RouteContext.
    const RouteContext context = _context ? *_context : RouteContext();
    for (const auto& gate : _gates) {
        GateResult result = gate->Evaluate(*intent, *plan, context);
        if (!result.IsAllowed()) {
            engine::Log::Warning("[AppRouter] Navigation to " + id +
                                 " was blocked: " + result.BlockReason().value_or("no reason given"));
            busy_->id.clear();
            return engine::CompletedTask();
        }
        // The next gate judges the rewritten plan. If the first gate turns plan A into B, the
        // second is given B and may rewrite it again. The first block ends the loop, and no part
        // of the plan runs.
        if (result.RewrittenPlan()) {
            plan = result.RewrittenPlan();
        }
    }
    return Run(busy_, id, std::move(plan), _executor, ct);
}

// Static, with all it needs passed by value, so it does not touch the router while it is
// suspended.
engine::Task<void> AppRouter::Run(std::shared_ptr<Busy> busy, std::string id, RoutePlanPtr plan,
                                  std::shared_ptr<RoutePlanExecutor> executor, engine::CancellationToken ct) {
    if (!executor) {
        engine::Log::Warning("[AppRouter] No plan executor: " + id + " ends without a screen change.");
    } else {
        try {
            const engine::Task<void> run = executor->ExecuteAsync(std::move(plan), ct);
            co_await run;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Error occurred while executing route: ") + e.what());
            // Cleared before the rethrow, or later requests would be dropped and waiters would
            // never finish. Unlike a failed build or a block, this failure reaches whoever awaits
            // the navigation.
            busy->id.clear();
            throw;
        }
    }
    engine::Log::Info(" End Navigating " + id + ".");
    busy->id.clear();
}

engine::Task<void> AppRouter::WaitForNavigationCompleteAsync() const {
    // The local copy lets the loop go on reading the id even if the router is destroyed during a
    // delay.
    const std::shared_ptr<Busy> busy = busy_;
    // Looks at the id only between delays. If one navigation ends 10 ms after a look and another
    // starts at 30 ms, the next look at 50 ms finds the router busy and the wait goes on.
    while (!busy->id.empty()) {
        co_await engine::Delay(50, engine::DelayType::Realtime);
    }
}

} // namespace Kavo::Navigation::Routing
