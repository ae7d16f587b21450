/*
 * Turns a handle's completion callback into an awaitable task, through one template for both
 * handle types.
 */
#include "engine/content/HandleTasks.h"

#include "engine/task/CompletionSource.h"

namespace engine {
namespace {

template <class H> Task<void> Wait(std::shared_ptr<H> handle) {
    if (handle->IsDone()) {
        co_return;
    }
    CompletionSource<void> done(ContinuationMode::Asynchronous);
    // A failed handle also completes the task normally; the awaiter checks the handle for the
    // outcome.
    handle->OnCompleted([done](H&) mutable { done.TrySetResult(); });
    co_await done.GetTask();
}

} // namespace

Task<void> WhenDone(ContentHandlePtr handle) { return Wait(std::move(handle)); }
Task<void> WhenDone(InstanceHandlePtr handle) { return Wait(std::move(handle)); }

} // namespace engine
