#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Scheduler.h"
#include "engine/task/Task.h"
#include "engine/tween/Ease.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

// Awaits a tween's completion. A tween that is killed without completing never resumes its awaiter: an awaiting
// task's frame is freed on the spot (whoever awaits that task waits for ever); an awaiting routine waits until its
// owner stops it.
class TweenAwait {
public:
    explicit TweenAwait(TweenPtr tween) : tween_(std::move(tween)) {}
    // Moved only before it waits.
    TweenAwait(TweenAwait&& o) noexcept : tween_(std::move(o.tween_)) {}
    bool await_ready() const;
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        node_.handle = h;
        node_.freeOnKill = IsTaskPromise<P>::value;
        Register();
    }
    void await_resume() const {}

private:
    template <class P>
    struct IsTaskPromise : std::false_type {};
    template <class T>
    struct IsTaskPromise<detail::TaskPromise<T>> : std::true_type {};

    friend class Tween;
    struct WaitNode final : detail::ResumeNode {
        bool freeOnKill = false;
        void Abandon() override {
            if (freeOnKill) {
                handle.destroy();
            }
        }
    };
    void Register();
    TweenPtr tween_;
    WaitNode node_;
};

// A value animated over time on the frame loop. Tweens are advanced in every frame's tween phase (after the task
// phase) from the first one after they are made, each time by that frame's delta; and are killed when they complete (unless auto-kill is off) or when their target
// object is destroyed. Handles stay safe after a kill: the tween just reads as inactive.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    static constexpr int InfiniteLoops = -1;

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    TweenPtr SetEase(Ease ease);
    // `loops` plays in all (-1 for endless).
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenPtr SetDelay(float seconds);
    // Runs on unscaled time when true.
    TweenPtr SetUpdate(bool ignoreTimeScale);
    // Ties the tween to an object: killed with it, and found by Tweens::Kill(target).
    TweenPtr SetTarget(Object* target);
    TweenPtr SetRelative(bool relative = true);
    TweenPtr SetAutoKill(bool autoKill);
    TweenPtr OnStart(std::function<void()> f);
    // After every step that changed the value.
    TweenPtr OnUpdate(std::function<void()> f);
    // After each completed loop.
    TweenPtr OnStepComplete(std::function<void()> f);
    TweenPtr OnComplete(std::function<void()> f);
    TweenPtr OnKill(std::function<void()> f);

    // Stops the tween for good; with `complete` it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    // Jumps to the end (the end of the first loop for endless loops) and completes.
    void Complete();
    void Pause();
    void Play();
    // Back to the start and playing.
    void Restart();

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_ && !complete_; }
    bool IsComplete() const { return complete_; }
    float Duration(bool includeLoops = true) const;
    float Elapsed() const { return elapsed_; }
    int CompletedLoops() const { return completedLoops_; }
    Object* Target() const { return target_.Get(); }
    bool HasTarget() const { return hasTarget_; }
    Ease GetEase() const { return ease_; }

    TweenAwait WaitForCompletion() { return TweenAwait(shared_from_this()); }
    // The same as a task.
    Task<void> AsTask();

    // Frame loop and sequences only.
    void Advance(float scaledDelta, float unscaledDelta);
    void GotoTime(float time);
    bool InSequence() const { return inSequence_; }

protected:
    explicit Tween(float duration);
    // Reads start values; runs once, when the tween first moves.
    virtual void Startup() {}
    // Shows the tween at `progress` (0..1 within one loop, direction already applied) of loop `loop`.
    virtual void Apply(float progress, int loop) = 0;
    virtual void Rewind() {}

    float duration_;
    Ease ease_ = Ease::Default;
    bool relative_ = false;
    LoopType loopType_ = LoopType::Restart;

private:
    friend class Sequence;
    friend class TweenAwait;
    void Finish();
    void Fire(const std::function<void()>& f) const;

    int loops_ = 1;
    float delay_ = 0.0f;
    float delayLeft_ = 0.0f;
    float elapsed_ = 0.0f;
    int completedLoops_ = 0;
    int appliedLoop_ = 0;
    bool ignoreTimeScale_ = false;
    bool autoKill_ = true;
    bool started_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool inSequence_ = false;
    bool hasTarget_ = false;
    Ref<Object> target_;
    std::function<void()> onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
    detail::NodeList waiters_;
};

// A tween of one value through a getter and a setter.
template <class T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Lerp = T (*)(const T& a, const T& b, float t);
    using Adjust = std::function<void(const T& start, T& end)>;

    Tweener(Getter g, Setter s, T end, float duration, Lerp lerp, Adjust adjust = nullptr)
        : Tween(duration), getter_(std::move(g)), setter_(std::move(s)), end_(end), lerp_(lerp),
          adjust_(std::move(adjust)) {}
    const T& StartValue() const { return start_; }
    const T& EndValue() const { return end_; }

protected:
    void Startup() override {
        start_ = getter_();
        if (relative_) {
            end_ = start_ + end_;
        }
        if (adjust_) {
            adjust_(start_, end_);
        }
    }
    void Apply(float progress, int loop) override {
        float e = EaseValue(ease_, progress);
        if (loopType_ == LoopType::Incremental && loop > 0) {
            T change = end_ - start_;
            T from = start_ + change * static_cast<float>(loop);
            setter_(lerp_(from, from + change, e));
        } else {
            setter_(lerp_(start_, end_, e));
        }
    }
    void Rewind() override { setter_(start_); }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
    Lerp lerp_;
    Adjust adjust_;
};

// Tweens and callbacks laid out on one time line and played as one tween (linear ease unless set).
class Sequence final : public Tween {
public:
    Sequence();
    SequencePtr Append(const TweenPtr& tween);
    // Starts with the item appended last.
    SequencePtr Join(const TweenPtr& tween);
    SequencePtr Insert(float atTime, const TweenPtr& tween);
    SequencePtr AppendInterval(float seconds);
    SequencePtr PrependInterval(float seconds);
    SequencePtr AppendCallback(std::function<void()> callback);
    SequencePtr InsertCallback(float atTime, std::function<void()> callback);

protected:
    void Apply(float progress, int loop) override;
    void Rewind() override;

private:
    struct Item {
        float start;
        TweenPtr tween;
        std::function<void()> callback;
    };
    void Add(float at, const TweenPtr& tween);
    SequencePtr Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }
    std::vector<Item> items_;
    float lastStart_ = 0.0f;
    float lastTime_ = -1.0f;
    int lastLoop_ = 0;
};

// Making, finding and killing tweens.
namespace Tweens {

std::shared_ptr<Tweener<float>> To(std::function<float()> getter, std::function<void(const float&)> setter, float end,
                                   float duration);
// Whole numbers: each step is rounded half to even.
std::shared_ptr<Tweener<int64_t>> To(std::function<int64_t()> getter, std::function<void(const int64_t&)> setter,
                                     int64_t end, float duration);
std::shared_ptr<Tweener<Vector2>> To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                                     Vector2 end, float duration);
std::shared_ptr<Tweener<Vector3>> To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                                     Vector3 end, float duration);
std::shared_ptr<Tweener<Color>> To(std::function<Color()> getter, std::function<void(const Color&)> setter, Color end,
                                   float duration);
// Only the alpha of a colour moves.
std::shared_ptr<Tweener<float>> ToAlpha(std::function<Color()> getter, std::function<void(const Color&)> setter,
                                        float endAlpha, float duration);

// Transform tweens; each takes the transform as its target.
TweenPtr Move(Transform* t, Vector3 end, float duration);
TweenPtr LocalMove(Transform* t, Vector3 end, float duration);
TweenPtr Scale(Transform* t, Vector3 end, float duration);
TweenPtr Scale(Transform* t, float end, float duration);
// Local Euler angles, each axis the short way round.
TweenPtr LocalRotate(Transform* t, Vector3 endDegrees, float duration);
// Shakes the value away from where it starts and back: `punch` is the largest offset, `vibrato` the swings per
// second, `elasticity` (0..1) how far it swings back past the start.
TweenPtr Punch(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, Vector3 punch,
               float duration, int vibrato = 10, float elasticity = 1.0f);
TweenPtr PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// A call after `delay` seconds (unscaled unless told otherwise), as a tween that can be killed.
TweenPtr DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);
SequencePtr MakeSequence();

// Kills every tween with this target; returns how many.
int Kill(const Object* target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object* target);
int ActiveCount();

// Frame loop only.
void UpdateAll();
void Reset();

} // namespace Tweens

} // namespace engine
