#pragma once

#include "app/routing/RoutePlan.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "foundation/state/RouteContext.h"

#include <memory>

namespace Kavo::Navigation::Routing {

// Runs a plan's actions one after another against the context's services. A failed action ends the plan (logged,
// not thrown); a cancellation ends it and reaches the caller.
class RoutePlanExecutor final {
public:
    explicit RoutePlanExecutor(std::shared_ptr<RouteContext> context) : _context(std::move(context)) {}

    engine::Task<void> ExecuteAsync(RoutePlanPtr plan, engine::CancellationToken ct);

private:
    engine::Task<void> Dispatch(const RouteAction& action, engine::CancellationToken ct);

    std::shared_ptr<RouteContext> _context;
};

} // namespace Kavo::Navigation::Routing
