#pragma once

#include <chrono>
#include <functional>

namespace engine {

// The one way another thread hands work to game code: the work runs on the main thread in the order it was
// posted, in the idle rest of a paced frame, early in the next frame (right after input) or, posted during the
// updates, in that frame's task phase.
// A failing work item is logged.
class MainThread {
public:
    static void Post(std::function<void()> work);
    // True on the thread that runs the frame loop (the thread that first used the engine).
    static bool IsMainThread();

    // Frame loop only: returns once something is waiting to run or `timeout` has passed. A loop with nothing to do
    // waits here instead of spinning: a thread that keeps its core busy is the last one the scheduler lets back
    // on a loaded machine, while one woken by a post runs at once.
    static void WaitForPosted(std::chrono::nanoseconds timeout);
    // Frame loop only: runs what was posted before this call.
    static void RunPending();
    // Drops what was posted and makes the calling thread the main thread (the frame loop starts or stops).
    static void Reset();
};

} // namespace engine
