#pragma once

#include "engine/core/Errors.h"
#include "engine/task/Scheduler.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

// How a completed task resumes whoever awaits it.
enum class ContinuationMode {
    Inline,      // inside the call that completes it
    Asynchronous // in the next task phase of the frame loop, after the completing call has returned
};

namespace detail {

class TaskStateBase {
public:
    explicit TaskStateBase(ContinuationMode mode = ContinuationMode::Inline) : mode_(mode) {}
    TaskStateBase(const TaskStateBase&) = delete;
    virtual ~TaskStateBase();

    TaskStatus Status() const { return status_; }
    bool IsDone() const { return status_ != TaskStatus::Pending; }
    const std::exception_ptr& Error() const { return error_; }
    void Observe() { observed_ = true; }
    // Rethrows the failure, if any, and marks it as seen.
    void ThrowIfFailed() {
        observed_ = true;
        if (error_) {
            std::rethrow_exception(error_);
        }
    }
    void MarkForgotten();
    void AddContinuation(Node* node) { continuations_.PushBack(node); }
    // Keeps the completion without running continuations (a coroutine finishing its body).
    void StoreError(std::exception_ptr e) { pendingError_ = std::move(e); }
    // Completes with the stored outcome and resumes the continuations.
    void Finish();
    bool TryFail(std::exception_ptr e);

protected:
    bool valueSet_ = false;

private:
    TaskStatus status_ = TaskStatus::Pending;
    ContinuationMode mode_;
    std::exception_ptr error_;
    std::exception_ptr pendingError_;
    bool observed_ = false;
    bool forgotten_ = false;
    NodeList continuations_;
};

template <class T>
class TaskState final : public TaskStateBase {
public:
    using TaskStateBase::TaskStateBase;
    void StoreValue(T v) {
        value_.emplace(std::move(v));
        valueSet_ = true;
    }
    const T& Value() const { return *value_; }
    bool TrySetValue(T v) {
        if (IsDone() || valueSet_) {
            return false;
        }
        StoreValue(std::move(v));
        Finish();
        return true;
    }

private:
    std::optional<T> value_;
};

template <>
class TaskState<void> final : public TaskStateBase {
public:
    using TaskStateBase::TaskStateBase;
    void StoreValue() { valueSet_ = true; }
    bool TrySetValue() {
        if (IsDone() || valueSet_) {
            return false;
        }
        StoreValue();
        Finish();
        return true;
    }
};

// Every suspended task frame is listed here so that the frame loop can free what never finished when it shuts down.
class FrameNode final : public Node {
public:
    std::coroutine_handle<> handle;
    void Fire() override {}
    void Abandon() override { handle.destroy(); }
};
NodeList& LiveFrames();
// Frees every task frame that is still suspended.
void DestroyLiveFrames();

template <class T>
class TaskPromise;

template <class T>
struct TaskFinalAwaiter {
    bool await_ready() noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise<T>> h) noexcept {
        std::shared_ptr<TaskState<T>> state = h.promise().state;
        // The frame is freed before anyone resumes, so a continuation never sees it.
        h.destroy();
        state->Finish();
    }
    void await_resume() noexcept {}
};

} // namespace detail

template <class T = void>
class Task;

template <class T>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
    bool await_ready() const { return state_->IsDone(); }
    void await_suspend(std::coroutine_handle<> h) {
        node_.handle = h;
        state_->AddContinuation(&node_);
    }
    T await_resume() {
        state_->ThrowIfFailed();
        if constexpr (!std::is_void_v<T>) {
            return state_->Value();
        }
    }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
    detail::ResumeNode node_;
};

// An awaitable unit of work, started at once when made (it runs until its first wait inside the call). Copies share
// one outcome; any number of callers may await it. A failure nobody looks at is logged when the task is dropped,
// or at once after Forget().
template <class T>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool IsValid() const { return state_ != nullptr; }
    TaskStatus Status() const { return state_ ? state_->Status() : TaskStatus::Pending; }
    bool IsCompleted() const { return state_ && state_->IsDone(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    std::exception_ptr Exception() const {
        if (!state_) {
            return nullptr;
        }
        state_->Observe();
        return state_->Error();
    }
    // The outcome of a completed task (its failure is rethrown); InvalidOperationException while pending.
    decltype(auto) Result() const {
        if (!IsCompleted()) {
            throw InvalidOperationException("The task has not completed.");
        }
        state_->ThrowIfFailed();
        if constexpr (!std::is_void_v<T>) {
            return static_cast<const T&>(state_->Value());
        }
    }
    // Fire and forget: a failure (other than cancellation) is logged as soon as it happens.
    void Forget() const {
        if (state_) {
            state_->MarkForgotten();
        }
    }

    TaskAwaiter<T> operator co_await() const {
        if (!state_) {
            throw InvalidOperationException("Awaiting a task that was never started.");
        }
        return TaskAwaiter<T>(state_);
    }

    const std::shared_ptr<detail::TaskState<T>>& State() const { return state_; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {

template <class T>
class TaskPromiseBase {
public:
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    TaskPromiseBase() = default;
    std::suspend_never initial_suspend() noexcept { return {}; }
    TaskFinalAwaiter<T> final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->StoreError(std::current_exception()); }
    Task<T> get_return_object() {
        frame_.handle = std::coroutine_handle<TaskPromise<T>>::from_promise(static_cast<TaskPromise<T>&>(*this));
        LiveFrames().PushBack(&frame_);
        return Task<T>(state);
    }

private:
    FrameNode frame_;
};

template <class T>
class TaskPromise final : public TaskPromiseBase<T> {
public:
    template <class U>
        requires std::is_convertible_v<U&&, T>
    void return_value(U&& v) {
        this->state->StoreValue(T(std::forward<U>(v)));
    }
};

template <>
class TaskPromise<void> final : public TaskPromiseBase<void> {
public:
    void return_void() { state->StoreValue(); }
};

} // namespace detail

// A task already completed.
inline Task<void> CompletedTask() {
    auto s = std::make_shared<detail::TaskState<void>>();
    s->TrySetValue();
    return Task<void>(s);
}
template <class T>
Task<T> FromResult(T value) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->TrySetValue(std::move(value));
    return Task<T>(s);
}
template <class T = void>
Task<T> FromException(std::exception_ptr e) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->TryFail(std::move(e));
    return Task<T>(s);
}
template <class T = void>
Task<T> FromCanceled() {
    return FromException<T>(std::make_exception_ptr(OperationCanceledException()));
}

} // namespace engine
