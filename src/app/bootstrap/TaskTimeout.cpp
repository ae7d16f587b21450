/*
 * Supplies the thread numbers and error texts for the timeout log lines, and a wait that races a
 * task against a token.
 */
#include "app/bootstrap/TaskTimeout.h"

#include "engine/core/MainThread.h"
#include "engine/task/TaskCombinators.h"

#include <atomic>
#include <vector>

namespace app {

namespace detail {

int CurrentThreadNumber() {
    static std::atomic<int> next{2};
    // Set on a thread's first call and then fixed; other threads count up from 2 in the order they
    // first ask.
    thread_local const int number = engine::MainThread::IsMainThread() ? 1 : next.fetch_add(1);
    return number;
}

std::string ErrorMessage(const std::exception_ptr& error) { return engine::AggregateException::MessageOf(error); }

} // namespace detail

engine::Task<void> TaskExtention::WithCancellation(engine::Task<void> task, engine::CancellationToken ct) {
    engine::CompletionSource<bool> cancelled(engine::ContinuationMode::Asynchronous);
    engine::CancellationTokenRegistration registration = ct.Register([cancelled]() mutable {
        cancelled.TrySetCanceled();
    });
    // Released before the last wait: once the race is decided the token has nothing more to say.
    const std::vector<engine::AnyTask> race{task, cancelled.GetTask()};
    const engine::Task<size_t> first = engine::WhenAny(race);
    co_await first;
    registration.Dispose();
    // Checked ahead of the task, so cancellation wins when both have happened.
    if (ct.IsCancellationRequested()) {
        throw engine::OperationCanceledException();
    }
    // The task has finished by now; awaiting it passes on its error or cancellation.
    co_await task;
}

} // namespace app
