#pragma once

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Kavo::Navigation::Routing {

// The start-up operations as the route plans run them.
class IBootstrapper {
public:
    virtual ~IBootstrapper() = default;
    virtual bool IsDone() const = 0;
    virtual engine::Task<void> RunAsync(engine::CancellationToken ct) = 0;
    virtual engine::Task<void> RetryFailedAsync(engine::CancellationToken ct) = 0;
    virtual engine::Task<void> RetryAllAsync(engine::CancellationToken ct) = 0;
    // Completes when a run has succeeded.
    virtual engine::Task<void> UntilSuccess() const = 0;
};

} // namespace Kavo::Navigation::Routing
