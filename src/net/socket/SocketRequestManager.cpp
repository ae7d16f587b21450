/*
 * Runs queued socket requests through a single loop. Enqueue refuses a key that is already active,
 * appends other requests and starts ProcessQueue, which returns at once if a loop is running. The
 * loop emits one request while holding the semaphore, puts it back or drops it on failure, frees
 * its key and pauses 2500 ms.
 */
#include "net/socket/SocketRequestManager.h"

#include "engine/task/TaskDelay.h"

SocketRequestManager::SocketRequestManager(net::socketio::SocketManager& m) : manager(m) {}

SocketRequestManager::~SocketRequestManager() {
    // The processing loop stops at its next wait; nobody is left waiting for a request that will never leave.
    lifetime_.Cancel();
    for (auto& req : queue) {
        if (req->Drop) {
            req->Drop(std::make_exception_ptr(SocketRequestDroppedException("The socket request queue was closed")));
        }
    }
}

void SocketRequestManager::Enqueue(std::shared_ptr<SocketRequest> req) {
    if (!req->Key.empty() && activeRequests.count(req->Key)) {
        engine::Log::Info("Duplicate socket request blocked " + req->Key);
        if (req->Drop) {
            req->Drop(
                std::make_exception_ptr(SocketRequestDroppedException("Duplicate socket request blocked " + req->Key)));
        }
        return;
    }
    // The key is recorded before the move below, which leaves req empty.
    if (!req->Key.empty()) {
        activeRequests.insert(req->Key);
    }
    queue.push_back(std::move(req));
    ProcessQueue().Forget();
}

engine::Task<void> SocketRequestManager::ProcessQueue() {
    if (processing) {
        co_return;
    }
    processing = true;
    const engine::CancellationToken token = lifetime_.Token();
    // Requests made in the same frame all queue (their keys held) before the first one leaves.
    co_await engine::NextFrame(token);
    while (!queue.empty()) {
        std::shared_ptr<SocketRequest> req = std::move(queue.front());
        queue.pop_front();
        co_await semaphore.WaitAsync();
        std::exception_ptr failure;
        try {
            // Execute finishes once the emit is issued, so only a refused emit is retried here; a
            // missing acknowledgement goes to the caller as a time-out.
            co_await req->Execute();
        } catch (...) {
            // C++ forbids co_await inside a catch handler, so the exception is stored and the
            // retry wait happens after it.
            failure = std::current_exception();
        }
        if (failure) {
            engine::Log::Exception(failure);
            // With maxRetry 3 the waits are 200, 400 and 600 ms, and a fourth failure drops the
            // request, reported as 3 + 1 = 4 attempts. A retry goes behind the requests already
            // waiting, and the 2500 ms pause is added to its wait.
            if (req->Retry < maxRetry) {
                ++req->Retry;
                engine::Log::Info("Retry " + std::to_string(req->Retry));
                co_await engine::Delay(req->Retry * 200, engine::DelayType::DeltaTime, token);
                queue.push_back(req);
            } else if (req->Drop) {
                req->Drop(std::make_exception_ptr(SocketRequestDroppedException(
                    "Socket request dropped after " + std::to_string(req->Retry + 1) +
                    " failed attempts: " + engine::AggregateException::MessageOf(failure))));
            }
        }
        semaphore.Release();
        // Also for a request just put back: while it waits, its key no longer blocks a newcomer.
        if (!req->Key.empty()) {
            activeRequests.erase(req->Key);
        }
        co_await engine::Delay(rateLimitDelayMs, engine::DelayType::DeltaTime, token);
    }
    processing = false;
}

engine::Task<void> SocketRequestManager::Semaphore::WaitAsync() {
    if (!taken_) {
        taken_ = true;
        return engine::CompletedTask();
    }
    engine::CompletionSource<void> waiter;
    waiters_.push_back(waiter);
    return waiter.GetTask();
}

void SocketRequestManager::Semaphore::Release() {
    // The slot passes straight to the oldest waiter with taken_ still true, so a newcomer cannot
    // take it in between.
    if (!waiters_.empty()) {
        auto next = waiters_.front();
        waiters_.pop_front();
        next.TrySetResult();
        return;
    }
    taken_ = false;
}
