/*
 * Each started coroutine gets a record in its runner's list, and the record owns the root frame. A
 * routine awaited by another shares that record, and control passes directly from parent to child
 * and back at the child's end. A suspended routine is freed at once when stopped; a running one is
 * only flagged, since a frame cannot be destroyed while it executes, and is freed at its next
 * wait.
 */
#include "engine/task/Routine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void detail::RoutineRecord::Destroy() {
    if (finished) {
        return;
    }
    // Set first because destroying the frame runs the destructors of its locals, which may stop
    // this routine again.
    finished = true;
    running = false;
    Routine::Handle h = root;
    root = nullptr;
    RoutineRunner* owner = runner;
    // Keep the record alive until the frame is gone.
    std::shared_ptr<RoutineRecord> keep;
    // The runner's list may hold the last strong reference, so it is copied before Remove erases
    // it.
    if (owner) {
        for (auto& r : owner->records_) {
            if (r.get() == this) {
                keep = r;
            }
        }
        owner->Remove(this);
    }
    if (h) {
        // A child routine lives inside the awaiter in its parent's frame, so destroying the root
        // frees the nested frames too.
        h.destroy();
    }
}

std::coroutine_handle<> ChildRoutineAwait::await_suspend(std::coroutine_handle<> parent) {
    if (record->stopRequested) {
        record->running = false;
        // This frees the awaiter itself, so nothing of it may be used afterwards.
        record->Destroy();
        return std::noop_coroutine();
    }
    Routine::promise_type& p = child.handle_.promise();
    // Must be set before the child's body runs, because its waits copy the record pointer as they
    // are created.
    p.record = record;
    p.parent = parent;
    return child.handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        return p.parent; // the awaiting routine frees this frame when it moves on
    }
    if (p.record) {
        // The root is already suspended at its final point here, so its frame may be destroyed; p
        // dangles afterwards.
        p.record->Destroy();
    }
    return std::noop_coroutine();
}

// The exception ends here: the routine then finishes as usual, and an awaiting parent continues
// without seeing it.
void Routine::promise_type::unhandled_exception() { Log::Exception(std::current_exception(), "Routine"); }

bool RoutineHandle::IsRunning() const {
    auto r = record_.lock();
    return r && !r->finished;
}

void RoutineHandle::Stop() {
    if (auto r = record_.lock(); r && !r->finished && r->runner) {
        r->runner->Stop(r);
    }
}

RoutineRunner::~RoutineRunner() {
    StopAll();
    for (auto& r : records_) {
        r->runner = nullptr;
    }
}

RoutineHandle RoutineRunner::Start(Routine routine) {
    if (!routine.handle_) {
        return {};
    }
    auto record = std::make_shared<detail::RoutineRecord>();
    record->root = std::exchange(routine.handle_, nullptr);
    record->runner = this;
    record->root.promise().record = record.get();
    // Listed before the first resume, since a routine that never waits finishes inside resume and
    // Destroy looks itself up in the list. The returned handle then already reads as not running.
    records_.push_back(record);
    RoutineHandle handle{std::weak_ptr<detail::RoutineRecord>(record)};
    record->running = true;
    record->root.resume();
    return handle;
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    if (auto r = handle.record_.lock(); r && r->runner == this) {
        Stop(r);
    }
}

void RoutineRunner::Stop(const std::shared_ptr<detail::RoutineRecord>& record) {
    if (record->finished) {
        return;
    }
    if (record->running) {
        record->stopRequested = true; // freed at its next wait
    } else {
        record->Destroy();
    }
}

void RoutineRunner::StopAll() {
    // Works on a copy because stopping a suspended routine erases it from records_.
    std::vector<std::shared_ptr<detail::RoutineRecord>> all = records_;
    for (auto& r : all) {
        Stop(r);
    }
}

void RoutineRunner::Remove(detail::RoutineRecord* record) {
    std::erase_if(records_, [record](const std::shared_ptr<detail::RoutineRecord>& r) { return r.get() == record; });
}

namespace {
// The parameters are taken by value so that they live in the frame across the wait.
Routine DelayedCall(float seconds, std::function<void()> action, DelayType type) {
    co_await FrameWait::Seconds(seconds, type);
    action();
}
} // namespace

RoutineHandle StartDelayedCall(Behaviour& owner, float seconds, std::function<void()> action, DelayType type) {
    return owner.StartRoutine(DelayedCall(seconds, std::move(action), type));
}

// Behaviour's own routine calls; declared with Behaviour in core.
RoutineHandle Behaviour::StartRoutine(Routine routine) {
    GameObject* go = GetGameObject();
    // A refused routine has run none of its body, as it starts suspended; its frame is freed with
    // the parameter.
    if (IsDestroyed() || !go || !go->ActiveInHierarchy()) {
        Log::Warning("Routine couldn't be started because the game object '" + Name() + "' is inactive.");
        return {};
    }
    if (!routines_) {
        routines_ = std::make_unique<RoutineRunner>();
    }
    return static_cast<RoutineRunner&>(*routines_).Start(std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (routines_) {
        static_cast<RoutineRunner&>(*routines_).Stop(handle);
    }
}

} // namespace engine
