#pragma once

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <cstdint>
#include <functional>

namespace engine {

// Which clock a delay counts: scaled game time, unscaled frame time, or real time read when checked.
enum class DelayType { DeltaTime, UnscaledDeltaTime, Realtime };

// One wait on the frame loop, awaitable from tasks and routines. It always lasts at least until the next frame.
// With a token, cancellation resumes the awaiting code with OperationCanceledException (at once when the token
// was already cancelled).
class FrameWait {
public:
    enum class Kind { NextFrame, EndOfFrame, Until, Delay };

    FrameWait(Kind kind, CancellationToken token = {});
    static FrameWait Seconds(double seconds, DelayType type, CancellationToken token = {});
    static FrameWait Until(std::function<bool()> predicate, CancellationToken token = {});
    FrameWait(FrameWait&& o) noexcept;
    FrameWait(const FrameWait&) = delete;
    ~FrameWait() { registration_.Dispose(); }

    bool await_ready();
    void await_suspend(std::coroutine_handle<> h);
    void await_resume();

private:
    struct WaitNode final : detail::ResumeNode {
        FrameWait* owner = nullptr;
        bool Ready() override;
    };
    bool Due();
    void OnCancel();

    Kind kind_;
    DelayType type_ = DelayType::DeltaTime;
    int64_t due_ = 0;
    std::function<bool()> predicate_;
    CancellationToken token_;
    CancellationTokenRegistration registration_;
    std::exception_ptr error_;
    bool cancelled_ = false;
    WaitNode node_;
};

// Delays in milliseconds; a delay of zero or less still lasts until the next frame.
Task<void> Delay(int milliseconds, DelayType type = DelayType::DeltaTime, CancellationToken token = {});
Task<void> Delay(int milliseconds, CancellationToken token);
Task<void> DelaySeconds(double seconds, DelayType type = DelayType::DeltaTime, CancellationToken token = {});
// Resumes on the next frame (`frames` frames later).
Task<void> NextFrame(CancellationToken token = {});
Task<void> DelayFrame(int frames, CancellationToken token = {});
// Resumes after this frame's update, late update and tweens, before drawing.
Task<void> WaitForEndOfFrame(CancellationToken token = {});
// Completes at once when the predicate already holds, else on the first frame it holds (checked once per frame).
Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token = {});
Task<void> WaitWhile(std::function<bool()> predicate, CancellationToken token = {});
// Completes (successfully) when the token is cancelled; never for a token that cannot be.
Task<void> WaitUntilCanceled(CancellationToken token);

// Routine-style waits (seconds).
inline FrameWait WaitForSeconds(float seconds) { return FrameWait::Seconds(seconds, DelayType::DeltaTime); }
inline FrameWait WaitForSecondsRealtime(float seconds) { return FrameWait::Seconds(seconds, DelayType::Realtime); }
inline FrameWait WaitNextFrame() { return FrameWait(FrameWait::Kind::NextFrame); }
inline FrameWait WaitEndOfFrame() { return FrameWait(FrameWait::Kind::EndOfFrame); }
inline FrameWait WaitFor(std::function<bool()> predicate) { return FrameWait::Until(std::move(predicate)); }

} // namespace engine
