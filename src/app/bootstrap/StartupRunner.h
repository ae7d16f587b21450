#pragma once

#include "app/bootstrap/IStartupOperation.h"
#include "app/bootstrap/StartupRunResult.h"
#include "engine/core/Event.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace app {

// Runs the start-up steps one at a time, each with up to MaxRetries further attempts after 500 * 2^(attempt-2)
// ms, and remembers which steps still have to run: a step that failed for good, and after a critical failure
// every later step; after a cancelled pass, every step that did not complete. RetryFailedAsync runs only those.
class StartupRunner {
public:
    using Operations = std::vector<std::shared_ptr<IStartupOperation>>;

    // Throws ArgumentNullException("ops") without a list; the list is shared, not copied.
    explicit StartupRunner(std::shared_ptr<Operations> ops);

    engine::Event<int, int, const std::string&> OnStepStarted; // index from 1, total, name
    engine::Event<const std::string&, int, int> OnStepRetry;   // name, attempt from 2, attempts in all
    engine::Event<const std::string&, const std::string&, bool> OnStepFailed; // name, error, critical
    engine::Event<> OnAllCompleted;

    engine::Task<StartupRunResult> RunAsync(engine::CancellationToken ct);
    engine::Task<StartupRunResult> RetryFailedAsync(engine::CancellationToken ct);
    engine::Task<OpResult> RunWithRetries(std::shared_ptr<IStartupOperation> op, engine::CancellationToken ct);

    // 0-based positions still to run.
    const std::set<int>& FailedOpIndexes() const { return _failedOpIndexes; }

private:
    void MarkFrom(int position);

    std::shared_ptr<Operations> _ops;
    std::set<int> _failedOpIndexes;
};

} // namespace app
