#pragma once

#include "engine/task/CompletionSource.h"
#include "engine/task/Task.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace engine {

// Any task, whatever its result type, for WhenAny.
class AnyTask {
public:
    template <class T>
    AnyTask(const Task<T>& task) : state_(task.State()) {}
    const std::shared_ptr<detail::TaskStateBase>& State() const { return state_; }

private:
    std::shared_ptr<detail::TaskStateBase> state_;
};

namespace detail {
// Runs a callback when a task completes; frees itself once fired or abandoned, so a task that never completes holds
// nothing but this small node.
class CallbackNode final : public Node {
public:
    explicit CallbackNode(std::function<void()> cb) : callback_(std::move(cb)) {}
    void Fire() override {
        std::function<void()> cb = std::move(callback_);
        delete this;
        cb();
    }
    void Abandon() override { delete this; }

private:
    std::function<void()> callback_;
};
} // namespace detail

// The index of the first task to complete (successfully or not); the others run on. Completes at once when one is
// already complete. InvalidOperationException for an empty list.
Task<size_t> WhenAny(const std::vector<AnyTask>& tasks);
inline Task<size_t> WhenAny(std::initializer_list<AnyTask> tasks) { return WhenAny(std::vector<AnyTask>(tasks)); }

template <class T>
using WhenAllResult = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;

// Completes when every task has completed. When any failed, fails afterwards with the first failure in list order
// (a cancellation only when every failure was a cancellation).
template <class T>
Task<WhenAllResult<T>> WhenAll(std::vector<Task<T>> tasks) {
    [[maybe_unused]] std::conditional_t<std::is_void_v<T>, int, std::vector<T>> results{};
    std::exception_ptr first;
    std::exception_ptr firstNonCancel;
    for (auto& t : tasks) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await t;
            } else {
                results.push_back(co_await t);
            }
        } catch (const OperationCanceledException&) {
            first = first ? first : std::current_exception();
        } catch (...) {
            first = first ? first : std::current_exception();
            firstNonCancel = firstNonCancel ? firstNonCancel : std::current_exception();
        }
    }
    if (firstNonCancel || first) {
        std::rethrow_exception(firstNonCancel ? firstNonCancel : first);
    }
    if constexpr (!std::is_void_v<T>) {
        co_return results;
    }
}
inline Task<void> WhenAll(std::initializer_list<Task<void>> tasks) { return WhenAll(std::vector<Task<void>>(tasks)); }

} // namespace engine
