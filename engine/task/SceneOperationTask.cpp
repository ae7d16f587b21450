/*
 * Turns a scene operation into a task, complete from the start if the operation is done, otherwise
 * completed by its event.
 */
#include "engine/core/SceneManager.h"
#include "engine/task/CompletionSource.h"

namespace engine {

Task<void> SceneOperation::AsTask() {
    CompletionSource<void> done;
    if (IsDone()) {
        done.TrySetResult();
    } else {
        Completed().Subscribe([done]() mutable { done.TrySetResult(); });
    }
    return done.GetTask();
}

} // namespace engine
