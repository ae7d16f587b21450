/*
 * Suspends coroutines on the frame loop until a frame, a time, a condition or a cancellation
 * arrives. A FrameWait queues its node with the scheduler, which asks Due through the node whether
 * to resume. Cancellation instead unlinks the node and resumes the coroutine directly. Both paths
 * end in await_resume, which turns the recorded flag or error into an exception. The task
 * functions below are mostly thin coroutines around one such wait.
 */
#include "engine/task/TaskDelay.h"

#include "engine/core/Time.h"
#include "engine/task/CompletionSource.h"

#include <cmath>

namespace engine {

namespace {
int64_t Now(DelayType type) {
    switch (type) {
    case DelayType::DeltaTime:
        return Time::GameTimeNs();
    case DelayType::UnscaledDeltaTime:
        return Time::UnscaledTimeNs();
    default:
        return Time::RealtimeNs();
    }
}
} // namespace

FrameWait::FrameWait(Kind kind, CancellationToken token) : kind_(kind), token_(std::move(token)) {}

FrameWait FrameWait::Seconds(double seconds, DelayType type, CancellationToken token) {
    FrameWait w(Kind::Delay, std::move(token));
    w.type_ = type;
    // NaN, infinite and negative times become zero. Such a wait is due at once but still suspends,
    // because await_ready lets only a wait-until skip the queue.
    double s = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    // Whole microseconds: a float such as 0.2f must not miss its frame by a few nanoseconds.
    w.due_ = Now(type) + std::llround(s * 1e6) * 1000;
    return w;
}

FrameWait FrameWait::Until(std::function<bool()> predicate, CancellationToken token) {
    FrameWait w(Kind::Until, std::move(token));
    w.predicate_ = std::move(predicate);
    return w;
}

// Carries over only the set-up. The node and the cancel callback are tied to the address of the
// wait, so a wait may be moved only before it suspends.
FrameWait::FrameWait(FrameWait&& o) noexcept
    : kind_(o.kind_), type_(o.type_), due_(o.due_), predicate_(std::move(o.predicate_)), token_(std::move(o.token_)) {}

bool FrameWait::Due() {
    switch (kind_) {
    case Kind::Delay:
        return Now(type_) >= due_;
    case Kind::Until:
        // A throwing predicate counts as due, so its exception surfaces in the awaiting coroutine
        // rather than in the code that polls. An empty predicate counts as already true.
        try {
            return !predicate_ || predicate_();
        } catch (...) {
            error_ = std::current_exception();
            return true;
        }
    default:
        return true;
    }
}

bool FrameWait::WaitNode::Ready() { return owner->Due(); }

bool FrameWait::await_ready() {
    if (token_.IsCancellationRequested()) {
        cancelled_ = true;
        return true;
    }
    // Only a wait-until may finish without waiting: the condition already holds.
    return kind_ == Kind::Until && Due();
}

void FrameWait::await_suspend(std::coroutine_handle<> h) {
    node_.owner = this;
    node_.handle = h;
    node_.frame = Time::FrameCount();
    if (kind_ == Kind::EndOfFrame) {
        detail::Scheduler::Get().AddEndOfFrame(&node_);
    } else {
        detail::Scheduler::Get().AddUpdate(&node_);
    }
    // Registered after the node is queued, because OnCancel ignores a node that is not linked.
    if (token_.CanBeCanceled()) {
        registration_ = token_.Register([this] { OnCancel(); });
    }
}

void FrameWait::OnCancel() {
    // An unlinked node is no longer waiting here, and resuming its coroutine a second time would
    // be undefined behaviour.
    if (!node_.Linked()) {
        return;
    }
    node_.Unlink();
    cancelled_ = true;
    // Must stay last: the resumed coroutine may destroy this wait, so no member can be touched
    // afterwards.
    node_.handle.resume();
}

void FrameWait::await_resume() {
    registration_.Dispose();
    if (cancelled_) {
        throw OperationCanceledException();
    }
    if (error_) {
        std::rethrow_exception(error_);
    }
}

Task<void> Delay(int milliseconds, DelayType type, CancellationToken token) {
    co_await FrameWait::Seconds(milliseconds / 1000.0, type, std::move(token));
}

Task<void> Delay(int milliseconds, CancellationToken token) {
    co_await FrameWait::Seconds(milliseconds / 1000.0, DelayType::DeltaTime, std::move(token));
}

Task<void> DelaySeconds(double seconds, DelayType type, CancellationToken token) {
    co_await FrameWait::Seconds(seconds, type, std::move(token));
}

Task<void> NextFrame(CancellationToken token) { co_await FrameWait(FrameWait::Kind::NextFrame, std::move(token)); }

Task<void> DelayFrame(int frames, CancellationToken token) {
    // Counts below 1 wait one frame. The token is copied in each round because the next round
    // needs it again.
    for (int i = 0; i < (frames < 1 ? 1 : frames); ++i) {
        co_await FrameWait(FrameWait::Kind::NextFrame, token);
    }
}

Task<void> WaitForEndOfFrame(CancellationToken token) {
    co_await FrameWait(FrameWait::Kind::EndOfFrame, std::move(token));
}

Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    co_await FrameWait::Until(std::move(predicate), std::move(token));
}

Task<void> WaitWhile(std::function<bool()> predicate, CancellationToken token) {
    co_await FrameWait::Until([p = std::move(predicate)] { return !p(); }, std::move(token));
}

Task<void> WaitUntilCanceled(CancellationToken token) {
    CompletionSource<void> done;
    // The callback stays with the token's source until it is cancelled or goes away.
    token.Register([done]() mutable { done.TrySetResult(); });
    return done.GetTask();
}

} // namespace engine
