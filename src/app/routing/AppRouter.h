#pragma once

#include "app/routing/IRouteGate.h"
#include "app/routing/Intent.h"
#include "app/routing/RoutePlanExecutor.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "foundation/state/RouteContext.h"

#include <memory>
#include <string>
#include <vector>

namespace Kavo::Navigation::Routing {

// The one entry point for navigation, registered in SingletonRegister<AppRouter>: builds the intent's plan, lets
// the tutorial and initialization gates put actions in front, and runs it. One navigation runs at a time; a
// request made meanwhile is dropped with an error line. The router is idle again on every way out: a plan that
// cannot be built, a gate that blocks, an action that fails, a cancellation.
class AppRouter final {
public:
    // Idle, with no context, executor or gates: a navigation builds its plan and ends without running it.
    AppRouter();
    // With the tutorial gate, then the initialization gate.
    AppRouter(std::shared_ptr<RouteContext> context, std::shared_ptr<RoutePlanExecutor> executor);
    // With other gates, asked in this order.
    AppRouter(std::shared_ptr<RouteContext> context, std::shared_ptr<RoutePlanExecutor> executor,
              std::vector<std::shared_ptr<IRouteGate>> gates);

    engine::Task<void> NavigateAsync(std::shared_ptr<Intents::Intent> intent,
                                     engine::CancellationToken ct = engine::CancellationToken::None());
    // Completes once no navigation runs (looked at every 50 ms).
    engine::Task<void> WaitForNavigationCompleteAsync() const;
    // The id of the intent being navigated; empty while idle.
    const std::string& NavigationID() const { return busy_->id; }
    // How many navigations were taken (not dropped) since the router was made, and the last one's id.
    int NavigationCount() const { return navigations_; }
    const std::string& LastIntentId() const { return lastIntentId_; }

private:
    struct Busy {
        std::string id;
    };
    static engine::Task<void> Run(std::shared_ptr<Busy> busy, std::string id, RoutePlanPtr plan,
                                  std::shared_ptr<RoutePlanExecutor> executor, engine::CancellationToken ct);

    std::shared_ptr<RouteContext> _context;
    std::shared_ptr<RoutePlanExecutor> _executor;
    std::vector<std::shared_ptr<IRouteGate>> _gates;
    // Shared with the running navigation, which may outlive the router.
    std::shared_ptr<Busy> busy_ = std::make_shared<Busy>();
    std::string lastIntentId_;
    int navigations_ = 0;
};

} // namespace Kavo::Navigation::Routing
