/*
 * Races several tasks by hanging a one-shot callback on each, all sharing one completion source.
 */
#include "engine/task/TaskCombinators.h"

namespace engine {

Task<size_t> WhenAny(const std::vector<AnyTask>& tasks) {
    if (tasks.empty()) {
        return FromException<size_t>(std::make_exception_ptr(InvalidOperationException("WhenAny needs at least one task.")));
    }
    // Among tasks already complete the lowest index wins.
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i].State()->IsDone()) {
            tasks[i].State()->Observe();
            return FromResult(i);
        }
    }
    CompletionSource<size_t> first;
    for (size_t i = 0; i < tasks.size(); ++i) {
        std::shared_ptr<detail::TaskStateBase> state = tasks[i].State();
        // The task's own continuation list holds this callback, so a strong pointer would form a
        // cycle.
        std::weak_ptr<detail::TaskStateBase> weak = state;
        state->AddContinuation(new detail::CallbackNode([first, i, weak]() mutable {
            // Later finishers leave unobserved, so their failures can still be logged.
            if (first.IsCompleted()) {
                return;
            }
            if (auto s = weak.lock()) {
                s->Observe(); // the caller looks at the winner itself
            }
            first.TrySetResult(i);
        }));
    }
    return first.GetTask();
}

} // namespace engine
