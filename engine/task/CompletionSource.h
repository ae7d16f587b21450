#pragma once

#include "engine/task/Task.h"

namespace engine {

// A task completed by hand. The first completion wins; later tries return false. With ContinuationMode::Inline the
// awaiting code runs inside the completing call; with Asynchronous it runs in the next task phase of the frame loop.
template <class T = void>
class CompletionSource {
public:
    explicit CompletionSource(ContinuationMode mode = ContinuationMode::Inline)
        : state_(std::make_shared<detail::TaskState<T>>(mode)) {}

    Task<T> GetTask() const { return Task<T>(state_); }
    bool IsCompleted() const { return state_->IsDone(); }

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) {
        auto keep = state_; // a continuation may drop this source
        return keep->TrySetValue(std::move(value));
    }
    template <class U = T>
        requires std::is_void_v<U>
    bool TrySetResult() {
        auto keep = state_;
        return keep->TrySetValue();
    }
    bool TrySetException(std::exception_ptr error) {
        auto keep = state_;
        return keep->TryFail(std::move(error));
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

    // The same, but completing twice is an InvalidOperationException.
    template <class... A>
    void SetResult(A&&... a) {
        if (!TrySetResult(std::forward<A>(a)...)) {
            throw AlreadyCompleted();
        }
    }
    void SetException(std::exception_ptr error) {
        if (!TrySetException(std::move(error))) {
            throw AlreadyCompleted();
        }
    }
    void SetCanceled() {
        if (!TrySetCanceled()) {
            throw AlreadyCompleted();
        }
    }

private:
    static InvalidOperationException AlreadyCompleted() {
        return InvalidOperationException(
            "An attempt was made to transition a task to a final state when it had already completed.");
    }
    std::shared_ptr<detail::TaskState<T>> state_;
};

} // namespace engine
