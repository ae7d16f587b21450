#pragma once

#include "app/bootstrap/OpResult.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <string>

namespace app {

// One start-up step. An expected failure is a failed OpResult; a thrown error other than a cancellation becomes
// one in the runner.
class IStartupOperation {
public:
    virtual ~IStartupOperation() = default;
    // The Persian name shown on the splash and written in the log.
    virtual std::string Name() const = 0;
    // A final failure ends the run.
    virtual bool Critical() const = 0;
    // Attempts after the first.
    virtual int MaxRetries() const = 0;
    virtual float Weight() const = 0;
    virtual engine::Task<OpResult> RunAsync(engine::CancellationToken ct) = 0;
};

} // namespace app
