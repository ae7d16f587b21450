#pragma once

// The frame loop's steps that live in folders above core. Core runs them without knowing those folders: the task
// folder puts its steps in when its scheduler or its first coroutine frame is made, the tween folder when its first
// tween is made. A step nobody put in is skipped, which is right, since then there is nothing for it to do.
namespace engine::detail {

struct FrameStages {
    // The web client's transfers, early in the frame (after input): a reply that arrived since the last frame is
    // seen by this frame's updates and waits.
    void (*pollTransfers)() = nullptr;
    // Continuations posted for the task phase, then waits (delays, next frame, wait-until) and routines.
    void (*runTasks)(int frame) = nullptr;
    void (*runEndOfFrame)(int frame) = nullptr;
    // Forgets every waiter and frees every live coroutine frame (the frame loop starts or goes away).
    void (*clearTasks)() = nullptr;
    void (*runTweens)() = nullptr;
    void (*resetTweens)() = nullptr;
};

FrameStages& Stages();

} // namespace engine::detail
