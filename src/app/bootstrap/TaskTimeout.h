#pragma once

#include "app/bootstrap/Stopwatch.h"
#include "app/bootstrap/TypeName.h"
#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/TaskDelay.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace app {

namespace detail {
// A small number per thread for the log lines: the main thread is 1.
int CurrentThreadNumber();
std::string ErrorMessage(const std::exception_ptr& error);
} // namespace detail

// A time limit on an awaited task. The task itself is never stopped: only the waiting ends.
class TaskTimeout {
public:
    // The task's result, its own error or cancellation, or a TimeoutException once `timeoutMs` milliseconds of
    // unscaled frame time have passed first. Below 1 means no limit.
    template <class T>
    static engine::Task<T> WithTimeout(engine::Task<T> task, int timeoutMs) {
        static_assert(!std::is_void_v<T>, "WithTimeout waits for a task with a result");
        using engine::Format;
        using engine::Log;
        const std::string typeName = TypeName::Short(typeid(T));
        const auto stopwatch = std::make_shared<Stopwatch>();
        Log::Info(Format("[TaskTimeout] START  type={0}  timeoutMs={1}  thread={2}", typeName, timeoutMs,
                         detail::CurrentThreadNumber()));
        if (timeoutMs < 1) {
            Log::Info("[TaskTimeout] timeout disabled, awaiting directly  type=" + typeName);
            T direct = co_await task;
            Log::Info(Format("[TaskTimeout] DONE (no timeout)  type={0}  elapsed={1}ms", typeName,
                             stopwatch->ElapsedMilliseconds()));
            co_return direct;
        }
        // Inline: the waiting caller resumes inside the racer that decides, before that racer logs.
        auto completion = std::make_shared<engine::CompletionSource<T>>(engine::ContinuationMode::Inline);
        // Stops the timer once the task has decided, so a fast result is not followed by a late TIMEOUT line.
        engine::CancellationTokenSource timerStop;
        PipeResultAsync(task, completion, typeName, stopwatch, timerStop).Forget();
        PipeTimeoutAsync(completion, timeoutMs, typeName, stopwatch, timerStop.Token()).Forget();
        try {
            const engine::Task<T> decided = completion->GetTask();
            T result = co_await decided;
            Log::Info(Format("[TaskTimeout] AWAIT RESUMED (success)  type={0}  elapsed={1}ms  thread={2}", typeName,
                             stopwatch->ElapsedMilliseconds(), detail::CurrentThreadNumber()));
            co_return result;
        } catch (const engine::TimeoutException&) {
            Log::Warning(Format("[TaskTimeout] AWAIT RESUMED (timeout)  type={0}  elapsed={1}ms", typeName,
                                stopwatch->ElapsedMilliseconds()));
            throw;
        } catch (const engine::OperationCanceledException&) {
            Log::Warning(Format("[TaskTimeout] AWAIT RESUMED (cancelled)  type={0}  elapsed={1}ms", typeName,
                                stopwatch->ElapsedMilliseconds()));
            throw;
        } catch (...) {
            Log::Warning(Format("[TaskTimeout] AWAIT RESUMED (fault)  type={0}  elapsed={1}ms  err={2}", typeName,
                                stopwatch->ElapsedMilliseconds(), detail::ErrorMessage(std::current_exception())));
            throw;
        }
    }

private:
    template <class T>
    static engine::Task<void> PipeResultAsync(engine::Task<T> task, std::shared_ptr<engine::CompletionSource<T>> completion,
                                              std::string typeName, std::shared_ptr<Stopwatch> stopwatch,
                                              engine::CancellationTokenSource timerStop) {
        using engine::Format;
        using engine::Log;
        std::exception_ptr error;
        bool cancelled = false;
        std::optional<T> value;
        try {
            value.emplace(co_await task);
        } catch (const engine::OperationCanceledException&) {
            cancelled = true;
            error = std::current_exception();
        } catch (...) {
            error = std::current_exception();
        }
        bool won = false;
        if (value) {
            won = completion->TrySetResult(std::move(*value));
            StopTimer(won, timerStop);
            Log::Info(Format("[TaskTimeout] RESULT  type={0}  elapsed={1}ms  won={2}  thread={3}", typeName,
                             stopwatch->ElapsedMilliseconds(), won, detail::CurrentThreadNumber()));
        } else if (cancelled) {
            won = completion->TrySetException(error);
            StopTimer(won, timerStop);
            Log::Warning(Format("[TaskTimeout] CANCEL  type={0}  elapsed={1}ms  won={2}  thread={3}", typeName,
                                stopwatch->ElapsedMilliseconds(), won, detail::CurrentThreadNumber()));
        } else {
            won = completion->TrySetException(error);
            StopTimer(won, timerStop);
            Log::Warning(Format("[TaskTimeout] FAULT  type={0}  elapsed={1}ms  won={2}  err={3}  thread={4}", typeName,
                                stopwatch->ElapsedMilliseconds(), won, detail::ErrorMessage(error),
                                detail::CurrentThreadNumber()));
        }
    }

    template <class T>
    static engine::Task<void> PipeTimeoutAsync(std::shared_ptr<engine::CompletionSource<T>> completion, int timeoutMs,
                                               std::string typeName, std::shared_ptr<Stopwatch> stopwatch,
                                               engine::CancellationToken stop) {
        try {
            const engine::Task<void> wait = engine::Delay(timeoutMs, engine::DelayType::UnscaledDeltaTime, stop);
            co_await wait;
        } catch (const engine::OperationCanceledException&) {
            co_return; // the task decided first
        }
        const bool won = completion->TrySetException(std::make_exception_ptr(engine::TimeoutException(
            engine::Format("Operation timed out after {0}ms (type={1}).", timeoutMs, typeName))));
        engine::Log::Warning(engine::Format("[TaskTimeout] TIMEOUT  type={0}  elapsed={1}ms  won={2}  thread={3}",
                                            typeName, stopwatch->ElapsedMilliseconds(), won,
                                            detail::CurrentThreadNumber()));
    }

    static void StopTimer(bool won, engine::CancellationTokenSource& timerStop) {
        if (won) {
            timerStop.Cancel();
        }
    }
};

// Stops waiting for a task when a token fires; the task runs on.
class TaskExtention {
public:
    // Completes as the task does (its error or cancellation passed on), or fails with a cancellation as soon as
    // `ct` is cancelled (at once when it already is).
    static engine::Task<void> WithCancellation(engine::Task<void> task, engine::CancellationToken ct);
};

} // namespace app
