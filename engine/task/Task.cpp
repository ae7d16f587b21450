/*
 * Settles tasks and wakes whatever waits on them. A result is stored first, and Finish then turns
 * it into the final status once and drains the continuations, in place or through the scheduler.
 * Coroutine frames sit in a separate list, so that suspended ones can be destroyed at shutdown.
 */
#include "engine/task/Task.h"

#include "engine/core/Log.h"

namespace engine::detail {

namespace {
bool IsCancellation(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

NodeList& LiveFrames() {
    // Never destroyed: frames may still be listed when the process exits.
    static NodeList* frames = [] {
        InstallTaskStages();
        return new NodeList();
    }();
    return *frames;
}

void DestroyLiveFrames() {
    // Freeing a frame may finish others; go on until none is left.
    LiveFrames().AbandonAll();
}

TaskStateBase::~TaskStateBase() {
    if (status_ == TaskStatus::Faulted && !observed_) {
        Log::Exception(error_, "Unobserved task exception");
    }
}

void TaskStateBase::MarkForgotten() {
    forgotten_ = true;
    if (status_ == TaskStatus::Faulted && !observed_) {
        observed_ = true;
        Log::Exception(error_, "Unobserved task exception");
    }
}

bool TaskStateBase::TryFail(std::exception_ptr e) {
    // An error stored by a coroutine body counts as an outcome even before Finish has run, so the
    // first outcome wins.
    if (IsDone() || valueSet_ || pendingError_) {
        return false;
    }
    pendingError_ = std::move(e);
    Finish();
    return true;
}

void TaskStateBase::Finish() {
    if (status_ != TaskStatus::Pending) {
        return;
    }
    if (pendingError_) {
        error_ = std::move(pendingError_);
        // The status must be final before any continuation runs, because resumed code reads it.
        status_ = IsCancellation(error_) ? TaskStatus::Canceled : TaskStatus::Faulted;
    } else {
        status_ = TaskStatus::Succeeded;
    }
    if (forgotten_ && status_ == TaskStatus::Faulted && !observed_) {
        observed_ = true;
        Log::Exception(error_, "Unobserved task exception");
    }
    if (mode_ == ContinuationMode::Asynchronous) {
        while (Node* n = continuations_.PopFront()) {
            Scheduler::Get().Post(n);
        }
        return;
    }
    // Each node leaves the list before it fires, since firing may free it, as CallbackNode does.
    while (Node* n = continuations_.PopFront()) {
        n->Fire();
    }
}

} // namespace engine::detail
