/*
 * Takes a list of start-up steps through in order, turning results and thrown errors into one pass
 * result while keeping a set of positions that still have to run. RunAsync clears that set and
 * fills it as steps fail or the pass is cut short; RetryFailedAsync works from it and replaces it
 * only when it reaches the end. Both hand each step to RunWithRetries, which owns the attempts and
 * the waits between them. Cancellation is the one outcome that leaves as an exception instead of a
 * result.
 */
#include "app/bootstrap/StartupRunner.h"

#include "app/bootstrap/StartupLog.h"
#include "app/bootstrap/Stopwatch.h"
#include "app/bootstrap/TypeName.h"
#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/task/TaskDelay.h"

#include <cmath>

namespace app {

namespace {

// The error's kind and message.
std::string FullText(const std::exception_ptr& error) {
    // Rethrowing is the way to reach the type and message behind an exception_ptr; the second
    // handler takes thrown values that do not derive from std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return TypeName::Full(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

StartupRunner::StartupRunner(std::shared_ptr<Operations> ops) : _ops(std::move(ops)) {
    if (!_ops) {
        throw engine::ArgumentNullException("ops");
    }
}

// Adds to the set without clearing it, so earlier non-critical failures stay marked. With five
// steps and position 2 it adds 2, 3 and 4.
void StartupRunner::MarkFrom(int position) {
    for (int i = position; i < static_cast<int>(_ops->size()); ++i) {
        _failedOpIndexes.insert(i);
    }
}

engine::Task<StartupRunResult> StartupRunner::RunAsync(engine::CancellationToken ct) {
    StartupLog::Info("Runner started.");
    const Stopwatch pass;
    // A full pass runs every step again, so marks from an earlier pass no longer count.
    _failedOpIndexes.clear();
    std::vector<FailureInfo> failures;
    const int total = static_cast<int>(_ops->size());
    for (int i = 0; i < total; ++i) {
        const std::shared_ptr<IStartupOperation> step = (*_ops)[static_cast<size_t>(i)];
        if (ct.IsCancellationRequested()) {
            // What has not completed must run again, or a later retry would report success without it.
            MarkFrom(i);
            throw engine::OperationCanceledException();
        }
        const std::string name = step->Name();
        StartupLog::Info(engine::Format("Starting step {0}/{1}: {2}", i + 1, total, name));
        const Stopwatch watch;
        OnStepStarted.Raise(i + 1, total, name);
        std::optional<OpResult> result;
        try {
            const engine::Task<OpResult> attempts = RunWithRetries(step, ct);
            result.emplace(co_await attempts);
        } catch (const engine::OperationCanceledException&) {
            // The step cut short is marked along with those after it; steps that already succeeded
            // are not.
            MarkFrom(i);
            throw;
        }
        StartupLog::Info(engine::Format("Finished step {0} in {1} ms | Success={2}", name, watch.ElapsedMilliseconds(),
                                        result->Success));
        if (!result->Success) {
            _failedOpIndexes.insert(i);
            failures.emplace_back(name, result->Error, step->Critical());
            OnStepFailed.Raise(name, result->Error, step->Critical());
            StartupLog::Warn(engine::Format("Step FAILED: {0} | Critical={1} | Error={2}", name, step->Critical(),
                                            result->Error));
            // A non-critical failure falls through to the next step, so a pass can reach its end
            // and still return failures.
            if (step->Critical()) {
                MarkFrom(i);
                StartupLog::Error(engine::Format("Startup aborted after {0} ms", pass.ElapsedMilliseconds()));
                co_return StartupRunResult(false, std::move(failures));
            }
        }
    }
    StartupLog::Info(engine::Format("All steps completed in {0} ms", pass.ElapsedMilliseconds()));
    // Raised for a pass that got to the end, even with non-critical failures; a critical failure
    // or a cancellation leaves before it.
    OnAllCompleted.Raise();
    if (failures.empty()) {
        co_return StartupRunResult::Ok();
    }
    co_return StartupRunResult(false, std::move(failures));
}

engine::Task<StartupRunResult> StartupRunner::RetryFailedAsync(engine::CancellationToken ct) {
    if (_failedOpIndexes.empty()) {
        co_return StartupRunResult::Ok();
    }
    std::vector<FailureInfo> failures;
    std::set<int> stillFailing;
    const int total = static_cast<int>(_ops->size());
    // The loop walks a copy, so the order and the steps visited are fixed at the start. A std::set
    // is sorted, so steps rerun in their list order.
    const std::set<int> marked = _failedOpIndexes;
    for (int i : marked) {
        if (ct.IsCancellationRequested()) {
            throw engine::OperationCanceledException(); // the marks stay as they are
        }
        const std::shared_ptr<IStartupOperation> step = (*_ops)[static_cast<size_t>(i)];
        const std::string name = step->Name();
        // Position and total refer to the whole list: if only position 3 of six is marked,
        // listeners get 4 and 6.
        OnStepStarted.Raise(i + 1, total, name);
        const engine::Task<OpResult> attempts = RunWithRetries(step, ct);
        const OpResult result = co_await attempts;
        if (!result.Success) {
            failures.emplace_back(name, result.Error, step->Critical());
            OnStepFailed.Raise(name, result.Error, step->Critical());
            if (step->Critical()) {
                // Leaves before the set is replaced, so all the earlier marks stay, including
                // those of steps that have just succeeded; the next retry runs them again.
                co_return StartupRunResult(false, std::move(failures));
            }
            stillFailing.insert(i); // a non-critical step that failed again stays for the next retry
        }
    }
    _failedOpIndexes = std::move(stillFailing);
    OnAllCompleted.Raise();
    if (failures.empty()) {
        co_return StartupRunResult::Ok();
    }
    co_return StartupRunResult(false, std::move(failures));
}

engine::Task<OpResult> StartupRunner::RunWithRetries(std::shared_ptr<IStartupOperation> op,
                                                     engine::CancellationToken ct) {
    const std::string name = op->Name();
    // At least one attempt is made even for a negative count; MaxRetries of 2 gives three
    // attempts.
    const int maxAttempts = op->MaxRetries() < 0 ? 1 : op->MaxRetries() + 1;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        ct.ThrowIfCancellationRequested();
        if (attempt >= 2) {
            StartupLog::Warn(engine::Format("Retrying {0} | Attempt {1}/{2}", name, attempt, maxAttempts));
            OnStepRetry.Raise(name, attempt, maxAttempts);
            // The wait doubles each time: attempts 2, 3 and 4 wait 500, 1000 and 2000 ms.
            const int delay = static_cast<int>(500.0 * std::pow(2.0, attempt - 2));
            StartupLog::Info(engine::Format("Backoff delay: {0} ms", delay));
            // The token also ends the wait itself, and that cancellation goes straight to the
            // caller because it is raised outside the try below.
            const engine::Task<void> backoff = engine::Delay(delay, engine::DelayType::Realtime, ct);
            co_await backoff;
        }
        StartupLog::Info(engine::Format("Executing {0} (Attempt {1})", name, attempt));
        std::exception_ptr thrown;
        std::optional<OpResult> result;
        try {
            const engine::Task<OpResult> run = op->RunAsync(ct);
            result.emplace(co_await run);
        } catch (const engine::OperationCanceledException&) {
            StartupLog::Warn(name + " cancelled.");
            throw;
        } catch (...) {
            // Kept for after the handler, so that a thrown error takes part in the attempt count
            // just as a returned failure does.
            thrown = std::current_exception();
        }
        if (result && result->Success) {
            StartupLog::Info(engine::Format("{0} succeeded on attempt {1}", name, attempt));
            co_return *result;
        }
        if (result) {
            StartupLog::Warn(name + " returned failure: " + result->Error);
            if (attempt == maxAttempts) {
                StartupLog::Error(name + " exhausted retries.");
                co_return *result;
            }
            // Skips the exception path below: `thrown` is empty here, and std::rethrow_exception
            // must not be given an empty pointer.
            continue;
        }
        const std::string text = FullText(thrown);
        StartupLog::Error(engine::Format("{0} threw exception: {1}", name, text));
        if (attempt == maxAttempts) {
            co_return OpResult::Fail(text);
        }
    }
    co_return OpResult::Fail(std::nullopt); // not reached: the last attempt returns
}

} // namespace app
