#pragma once

#include "engine/core/Component.h"
#include "engine/task/TaskDelay.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Behaviour;
class RoutineRunner;

namespace detail {
struct RoutineRecord;
template <class A>
decltype(auto) GetAwaiter(A&& a) {
    if constexpr (requires { std::forward<A>(a).operator co_await(); }) {
        return std::forward<A>(a).operator co_await();
    } else {
        return std::forward<A>(a);
    }
}
} // namespace detail

// A frame-stepped routine owned by a behaviour: started with Behaviour::StartRoutine, it runs until its first wait
// inside that call. Stopping it (or deactivating or destroying its object) frees its frame without resuming it.
// Inside, co_await WaitForSeconds, WaitForSecondsRealtime, WaitNextFrame, WaitEndOfFrame, WaitFor(predicate), any
// Task, or another Routine (which then runs as part of this one).
class Routine {
public:
    class promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) {
            handle_.destroy();
        }
    }

private:
    friend class RoutineRunner;
    template <class A>
    friend struct RoutineAwait;
    friend struct ChildRoutineAwait;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
struct RoutineRecord {
    Routine::Handle root;
    RoutineRunner* runner = nullptr;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    // Frees the whole chain of frames without resuming any of them.
    void Destroy();
};
} // namespace detail

// Wraps every wait of a routine: a stop asked for while the routine ran takes effect at its next wait.
template <class A>
struct RoutineAwait {
    A inner;
    detail::RoutineRecord* record;

    bool await_ready() { return inner.await_ready(); }
    bool await_suspend(std::coroutine_handle<> h) {
        record->running = false;
        if (record->stopRequested) {
            record->Destroy(); // frees this frame too: touch nothing afterwards
            return true;
        }
        using R = decltype(inner.await_suspend(h));
        if constexpr (std::is_void_v<R>) {
            inner.await_suspend(h);
            return true;
        } else {
            static_assert(std::is_same_v<R, bool>, "routine waits suspend with void or bool");
            bool suspended = inner.await_suspend(h);
            record->running = !suspended;
            return suspended;
        }
    }
    decltype(auto) await_resume() {
        record->running = true;
        return inner.await_resume();
    }
};

struct ChildRoutineAwait {
    Routine child;
    detail::RoutineRecord* record;
    bool await_ready() { return !child.handle_; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent);
    void await_resume() {}
};

class Routine::promise_type {
public:
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    template <class A>
    auto await_transform(A&& awaitable) {
        if constexpr (std::is_same_v<std::decay_t<A>, Routine>) {
            return ChildRoutineAwait{std::move(awaitable), record};
        } else {
            using Inner = decltype(detail::GetAwaiter(std::forward<A>(awaitable)));
            return RoutineAwait<std::remove_cvref_t<Inner>>{detail::GetAwaiter(std::forward<A>(awaitable)), record};
        }
    }

    detail::RoutineRecord* record = nullptr;
    std::coroutine_handle<> parent;
};

// A routine's handle: reads as not running once it finished or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop();

private:
    friend class RoutineRunner;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineRecord> r) : record_(std::move(r)) {}
    std::weak_ptr<detail::RoutineRecord> record_;
};

// The routines of one behaviour.
class RoutineRunner final : public detail::BehaviourRoutines {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    ~RoutineRunner() override;

    RoutineHandle Start(Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll() override;
    size_t Count() const override { return records_.size(); }

private:
    friend struct detail::RoutineRecord;
    friend class RoutineHandle;
    void Stop(const std::shared_ptr<detail::RoutineRecord>& record);
    void Remove(detail::RoutineRecord* record);
    std::vector<std::shared_ptr<detail::RoutineRecord>> records_;
};

// Calls `action` once after `seconds` (scaled game time unless told otherwise), at the earliest on the next frame;
// dropped when the owner is deactivated or destroyed first.
RoutineHandle StartDelayedCall(Behaviour& owner, float seconds, std::function<void()> action,
                               DelayType type = DelayType::DeltaTime);

} // namespace engine
