#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/Task.h"
#include "net/socket/io/SocketManager.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>

// A request the queue let go without sending it: a blocked duplicate, or one whose emit failed on every attempt.
class SocketRequestDroppedException : public engine::Exception {
public:
    explicit SocketRequestDroppedException(const std::string& message) : engine::Exception(message) {}
};

// Sends the match requests one at a time over the connection's root socket: a pause after every emit, a second
// request with a key already queued or being emitted is refused, every request waits 2 s for its acknowledgement,
// and an emit that fails is tried again up to three times. Main thread only; the waits count the game's scaled
// time on the frame loop.
class SocketRequestManager {
public:
    struct SocketRequest {
        std::string Key; // empty: never refused as a duplicate
        std::function<engine::Task<void>()> Execute;
        int Retry = 0;
        // Completes the caller's awaitable with a failure when the request is let go unsent.
        std::function<void(std::exception_ptr)> Drop;
    };

    explicit SocketRequestManager(net::socketio::SocketManager& manager);
    ~SocketRequestManager();
    SocketRequestManager(const SocketRequestManager&) = delete;
    SocketRequestManager& operator=(const SocketRequestManager&) = delete;

    // Queues one emit of `eventName` with `payload` (written as JSON, member names as keys) as its one argument.
    // The awaitable gets the first argument of the acknowledgement read as T, engine::TimeoutException("Socket
    // timeout") after 2 s without one, or SocketRequestDroppedException when the request is let go unsent.
    template <class T, class P>
    engine::Task<T> EmitAsync(const std::string& eventName, const P& payload, const std::string& key = {});

    void Enqueue(std::shared_ptr<SocketRequest> req);
    engine::Task<void> ProcessQueue();

    // One emit attempt: returns as soon as the emit is issued (or throws when the socket refused it).
    template <class T>
    void SendWithTimeout(const std::string& eventName, const pool::json::Json& payload,
                         engine::CompletionSource<T> tcs);

    bool IsProcessing() const { return processing; }
    std::size_t QueuedCount() const { return queue.size(); }
    bool IsActive(const std::string& key) const { return activeRequests.count(key) > 0; }

private:
    // One slot: held around a request's emit and its retry bookkeeping.
    class Semaphore {
    public:
        engine::Task<void> WaitAsync();
        void Release();

    private:
        bool taken_ = false;
        std::deque<engine::CompletionSource<void>> waiters_;
    };

    template <class T> static void Complete(engine::CompletionSource<T> tcs, const pool::json::Json& args);

    net::socketio::SocketManager& manager;
    std::deque<std::shared_ptr<SocketRequest>> queue;
    bool processing = false;
    int rateLimitDelayMs = 2500;
    int maxRetry = 3;
    int timeoutSeconds = 2;
    Semaphore semaphore;
    std::set<std::string> activeRequests;
    engine::CancellationTokenSource lifetime_;
};

template <class T> void SocketRequestManager::Complete(engine::CompletionSource<T> tcs, const pool::json::Json& args) {
    const pool::json::Json& first = args.is_array() && !args.empty() ? args.front() : pool::json::Json();
    if constexpr (std::is_same_v<T, pool::json::Json>) {
        tcs.TrySetResult(first);
    } else {
        auto read = pool::json::Read<T>(first);
        if (read.Ok()) {
            tcs.TrySetResult(std::move(read).Value());
        } else {
            tcs.TrySetException(std::make_exception_ptr(
                engine::Exception("Unreadable socket acknowledgement: " + read.GetError().Text())));
        }
    }
}

template <class T>
void SocketRequestManager::SendWithTimeout(const std::string& eventName, const pool::json::Json& payload,
                                           engine::CompletionSource<T> tcs) {
    // Whichever of acknowledgement and time-out comes first decides; the later one is ignored.
    auto completed = std::make_shared<bool>(false);
    manager.Root().Emit(
        eventName, pool::json::Json::array({payload}),
        [completed, tcs](const pool::json::Json& args) {
            if (!*completed) {
                *completed = true;
                Complete(tcs, args);
            }
        },
        timeoutSeconds * 1000,
        [completed, tcs]() mutable {
            if (!*completed) {
                *completed = true;
                tcs.TrySetException(std::make_exception_ptr(engine::TimeoutException("Socket timeout")));
            }
        });
}

template <class T, class P>
engine::Task<T> SocketRequestManager::EmitAsync(const std::string& eventName, const P& payload,
                                                const std::string& key) {
    engine::CompletionSource<T> tcs;
    auto req = std::make_shared<SocketRequest>();
    req->Key = key;
    req->Retry = 0;
    pool::json::Json json;
    if constexpr (std::is_same_v<P, pool::json::Json>) {
        json = payload;
    } else {
        json = pool::json::ToJson(payload);
    }
    req->Execute = [this, eventName, json = std::move(json), tcs]() -> engine::Task<void> {
        try {
            SendWithTimeout<T>(eventName, json, tcs);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Socket request error ") + e.what());
            throw;
        }
        co_return;
    };
    req->Drop = [tcs](std::exception_ptr error) mutable { tcs.TrySetException(std::move(error)); };
    Enqueue(std::move(req));
    return tcs.GetTask();
}
