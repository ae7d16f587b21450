/*
 * Moves values, callbacks and nested time lines forward from one shared list of live tweens.
 * UpdateAll walks that list once a frame and hands both deltas to Advance, which uses up the delay
 * and passes an absolute time to GotoTime; that turns the time into a loop and a progress for the
 * subclass's Apply to show. Completion goes through Finish and the end through Kill, which just
 * marks the tween; UpdateAll takes it off the list afterwards. A tween added to a sequence leaves
 * the list and gets its time from the sequence, so it has one driver at a time.
 */
#include "engine/tween/Tween.h"

#include "base/StaticResets.h"
#include "engine/core/FrameStages.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/task/CompletionSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The list shares ownership, so a tween whose handle the caller dropped still runs until it is
// killed.
struct Registry {
    std::vector<TweenPtr> tweens;
};

// First use hooks the tween pass and the reset into the frame stages. The registry is never
// deleted, so code running during static destruction can still reach it.
Registry& Reg() {
    static Registry* r = [] {
        detail::FrameStages& stages = detail::Stages();
        stages.runTweens = [] { Tweens::UpdateAll(); };
        stages.resetTweens = [] { Tweens::Reset(); };
        return new Registry();
    }();
    return *r;
}

// `t` is not clamped, so a curve that overshoots carries through: 0 to 10 at 1.1 gives 11.
template <class T>
T LerpOf(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}

// Works in double and rounds in the current rounding mode, by default to the even neighbour: 0 to
// 5 at 0.5 is 2.5 and shows as 2.
int64_t LerpWhole(const int64_t& a, const int64_t& b, float t) {
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(a) + static_cast<double>(b - a) * t));
}

template <class T>
std::shared_ptr<Tweener<T>> Make(std::function<T()> g, std::function<void(const T&)> s, T end, float d,
                                 typename Tweener<T>::Lerp lerp, typename Tweener<T>::Adjust adjust = nullptr) {
    auto t = std::make_shared<Tweener<T>>(std::move(g), std::move(s), end, d, lerp, std::move(adjust));
    // Without this the frame loop would not see the tween, and it would die with the caller's
    // handle.
    Reg().tweens.push_back(t);
    return t;
}

} // namespace

bool TweenAwait::await_ready() const { return !tween_ || tween_->IsComplete(); }

// The list points at the node inside this awaiter, so the awaiter must stay where it is until it
// is resumed or abandoned. await_ready has already ruled out a null tween.
void TweenAwait::Register() { tween_->waiters_.PushBack(&node_); }

// NaN, infinite and negative durations become 0, which GotoTime handles without dividing by it.
Tween::Tween(float duration) : duration_(std::isfinite(duration) && duration > 0.0f ? duration : 0.0f) {}

Tween::~Tween() = default;

TweenPtr Tween::SetEase(Ease ease) {
    ease_ = ease;
    return shared_from_this();
}

// Zero loops count as one, so `loops_ - 1` in GotoTime is a real loop index; any negative number
// means endless.
TweenPtr Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? InfiniteLoops : (loops == 0 ? 1 : loops);
    loopType_ = type;
    return shared_from_this();
}

// delay_ keeps the full wait for Restart and for sequences, while delayLeft_ is what Advance
// counts down.
TweenPtr Tween::SetDelay(float seconds) {
    delay_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    delayLeft_ = delay_;
    return shared_from_this();
}

TweenPtr Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return shared_from_this();
}

TweenPtr Tween::SetTarget(Object* target) {
    target_ = Ref<Object>(target);
    // An empty target_ alone can't tell a destroyed target from one that was never set; Advance
    // kills only for the first.
    hasTarget_ = target != nullptr;
    return shared_from_this();
}

TweenPtr Tween::SetRelative(bool relative) {
    relative_ = relative;
    return shared_from_this();
}

TweenPtr Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return shared_from_this();
}

TweenPtr Tween::OnStart(std::function<void()> f) {
    onStart_ = std::move(f);
    return shared_from_this();
}
TweenPtr Tween::OnUpdate(std::function<void()> f) {
    onUpdate_ = std::move(f);
    return shared_from_this();
}
TweenPtr Tween::OnStepComplete(std::function<void()> f) {
    onStepComplete_ = std::move(f);
    return shared_from_this();
}
TweenPtr Tween::OnComplete(std::function<void()> f) {
    onComplete_ = std::move(f);
    return shared_from_this();
}
TweenPtr Tween::OnKill(std::function<void()> f) {
    onKill_ = std::move(f);
    return shared_from_this();
}

// The delay is not part of the result. Endless loops give infinity, so GotoTime never finds such a
// tween at its end.
float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) {
        return duration_;
    }
    return loops_ == InfiniteLoops ? std::numeric_limits<float>::infinity() : duration_ * static_cast<float>(loops_);
}

// Exceptions are logged and dropped here, so a throwing callback doesn't break off a step with the
// loop counters half updated.
void Tween::Fire(const std::function<void()>& f) const {
    if (!f) {
        return;
    }
    try {
        f();
    } catch (...) {
        Log::Exception(std::current_exception(), "Tween callback");
    }
}

// Takes absolute time without the delay, clamped to the tween's length. With a duration of 2,
// three loops and a time of 3.5, `loop` is 1 and `local` is 0.75; Yoyo then shows 0.25, as odd
// loops run backward.
void Tween::GotoTime(float time) {
    if (killed_) {
        return;
    }
    // A callback may drop the last handle, so this one keeps the object until the method returns.
    auto keep = shared_from_this();
    // Start values are read at the first move, not at creation, so a delayed tween begins from the
    // value it finds then. The flag goes up first, so a callback that steps the tween again
    // doesn't start it twice.
    if (!started_) {
        started_ = true;
        Startup();
        Fire(onStart_);
    }
    float total = Duration(true);
    elapsed_ = std::max(0.0f, std::min(time, total));
    bool done = elapsed_ >= total;
    int loop = 0;
    float local = 0.0f;
    // A finite tween of no length goes straight to the end of its last loop; an endless one shows
    // its end at each step and is never done.
    if (duration_ <= 0.0f) {
        loop = loops_ == InfiniteLoops ? 0 : loops_ - 1;
        local = 1.0f;
        done = loops_ != InfiniteLoops;
    } else if (done) {
        // Dividing would give one loop too many here: three loops of 2 seconds at time 6 come to
        // loop 3, but the last index is 2.
        loop = loops_ - 1;
        local = 1.0f;
    } else {
        loop = static_cast<int>(std::floor(elapsed_ / duration_));
        local = (elapsed_ - static_cast<float>(loop) * duration_) / duration_;
    }
    // Show the end of every loop passed since the last step, so loop ends (and a sequence's last callbacks) happen.
    while (appliedLoop_ < loop && !killed_) {
        bool back = loopType_ == LoopType::Yoyo && appliedLoop_ % 2 == 1;
        Apply(back ? 0.0f : 1.0f, appliedLoop_);
        ++appliedLoop_;
    }
    // This also lowers the mark when a sequence moves time backward.
    appliedLoop_ = loop;
    bool backward = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    Apply(backward ? 1.0f - local : local, loop);
    Fire(onUpdate_);
    int completed = done ? (loops_ == InfiniteLoops ? loop + 1 : loops_) : loop;
    // One callback for each loop passed, however long the step: with 1 second loops, going from
    // 0.5 to 3.2 fires three.
    while (completedLoops_ < completed && !killed_) {
        ++completedLoops_;
        Fire(onStepComplete_);
    }
    if (done && !complete_ && !killed_) {
        // Set before Finish, so callbacks and resumed waiters already read the tween as complete.
        complete_ = true;
        Finish();
    }
}

// Waiters must be resumed before the kill, because Kill abandons whoever is still listed. A tween
// in a sequence is not auto-killed: the sequence may replay or rewind it, and GotoTime ignores
// killed tweens.
void Tween::Finish() {
    Fire(onComplete_);
    while (detail::Node* n = waiters_.PopFront()) {
        n->Fire();
    }
    if (autoKill_ && !inSequence_) {
        Kill(false);
    }
}

void Tween::Advance(float scaledDelta, float unscaledDelta) {
    if (killed_ || paused_ || complete_) {
        return;
    }
    // Checked before the step, so the setter isn't run for a target that has gone.
    if (hasTarget_ && !target_) {
        Kill(false);
        return;
    }
    float dt = ignoreTimeScale_ ? unscaledDelta : scaledDelta;
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.0f) {
            return;
        }
        // The part of the step left after the delay is played at once: with 0.1 to wait and a step
        // of 0.25, the tween moves by 0.15.
        dt = -delayLeft_;
        delayLeft_ = 0.0f;
    }
    GotoTime(elapsed_ + dt);
}

// Leaves the registry alone, so it can be called while the list is being walked.
void Tween::Kill(bool complete) {
    if (killed_) {
        return;
    }
    auto keep = shared_from_this();
    if (complete && !complete_) {
        GotoTime(loops_ == InfiniteLoops ? duration_ : Duration(true));
        // GotoTime never finishes an endless tween, so its completion is forced here.
        if (!complete_) {
            complete_ = true;
            Finish();
        }
        // Finish may already have auto-killed the tween; going on would fire onKill_ twice.
        if (killed_) {
            return;
        }
    }
    // Set before the callback, so a kill from inside onKill_ returns at once.
    killed_ = true;
    Fire(onKill_);
    // Whoever still waits for completion is never resumed.
    waiters_.AbandonAll();
}

// Unlike Kill(true), this leaves the tween active when auto-kill is off, ready for Restart.
void Tween::Complete() {
    if (killed_ || complete_) {
        return;
    }
    auto keep = shared_from_this();
    GotoTime(loops_ == InfiniteLoops ? duration_ : Duration(true));
    if (!complete_) {
        complete_ = true;
        Finish();
    }
}

void Tween::Pause() { paused_ = true; }
void Tween::Play() { paused_ = false; }

// started_ stays set, so the first start value is kept and neither Startup nor onStart_ runs
// again. The delay is waited out anew. Replaying a finished tween needs auto-kill off, since a
// killed one stays dead.
void Tween::Restart() {
    if (killed_) {
        return;
    }
    // Before the first move no start value has been read, so there is nothing to put back.
    if (started_) {
        Rewind();
    }
    elapsed_ = 0.0f;
    completedLoops_ = 0;
    appliedLoop_ = 0;
    complete_ = false;
    paused_ = false;
    delayLeft_ = delay_;
}

Task<void> Tween::AsTask() {
    auto t = shared_from_this();
    co_await t->WaitForCompletion();
}

// Apply eases the whole time line, so any curve but linear would shift when the items play. The
// length starts at 0 and grows as items are added.
Sequence::Sequence() : Tween(0.0f) { ease_ = Ease::Linear; }

// The child's length is read now, so set its loops and delay before adding it. At 1 with a delay
// of 0.5 and two loops of 2 seconds, the sequence lasts at least 5.5. An endless child counts as
// one loop.
void Sequence::Add(float at, const TweenPtr& tween) {
    if (!tween) {
        return;
    }
    tween->inSequence_ = true;
    // Off the list, so the frame loop doesn't advance the child as well.
    std::erase(Reg().tweens, tween);
    float total = tween->loops_ == InfiniteLoops ? tween->duration_ : tween->Duration(true);
    items_.push_back({at, tween, nullptr});
    lastStart_ = at;
    duration_ = std::max(duration_, at + tween->delay_ + total);
}

SequencePtr Sequence::Append(const TweenPtr& tween) {
    Add(duration_, tween);
    return Self();
}

// Appending 1 second, then 2, then joining 5 gives starts of 0, 1 and 1 and a length of 6. Insert
// moves lastStart_ too, so a Join after it follows the inserted tween.
SequencePtr Sequence::Join(const TweenPtr& tween) {
    Add(lastStart_, tween);
    return Self();
}

SequencePtr Sequence::Insert(float atTime, const TweenPtr& tween) {
    Add(std::max(0.0f, atTime), tween);
    return Self();
}

// Only the end moves, so a later Join still lines up with the item before the gap.
SequencePtr Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return Self();
}

SequencePtr Sequence::PrependInterval(float seconds) {
    float s = std::max(0.0f, seconds);
    for (auto& item : items_) {
        item.start += s;
    }
    lastStart_ += s;
    duration_ += s;
    return Self();
}

SequencePtr Sequence::AppendCallback(std::function<void()> callback) {
    items_.push_back({duration_, nullptr, std::move(callback)});
    lastStart_ = duration_;
    return Self();
}

// lastStart_ is left alone, unlike in AppendCallback, so a later Join ignores this callback.
SequencePtr Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    float at = std::max(0.0f, atTime);
    items_.push_back({at, nullptr, std::move(callback)});
    duration_ = std::max(duration_, at);
    return Self();
}

void Sequence::Apply(float progress, int loop) {
    float time = EaseValue(ease_, progress) * duration_;
    bool newLoop = loop != lastLoop_;
    // Yoyo needs no reset, because its children are led back and forth by time alone.
    if (newLoop && loopType_ != LoopType::Yoyo) {
        // A restarting loop plays its items again from their start.
        for (auto& item : items_) {
            if (item.tween) {
                item.tween->completedLoops_ = 0;
                item.tween->appliedLoop_ = 0;
                item.tween->complete_ = false;
            }
        }
        // Below any start time, so callbacks at 0 fire again in the new loop.
        lastTime_ = -1.0f;
    }
    lastLoop_ = loop;
    for (auto& item : items_) {
        if (item.tween) {
            float childTime = time - item.start - item.tween->delay_;
            // A child not yet reached is left untouched, so it reads its start value after the
            // earlier items have moved things. A started one still gets negative times, which
            // GotoTime clamps to 0, taking it back to its start.
            if (childTime >= 0.0f || item.tween->started_) {
                item.tween->GotoTime(childTime);
            }
        } else if (item.callback) {
            bool forward = time >= lastTime_;
            // Fires when its time lies after lastTime_ and up to `time`: a step from 0.9 to 1.1
            // fires one at 1.0, and the next step doesn't. Steps backward fire none.
            bool passed = forward && item.start <= time && (item.start > lastTime_ || (lastTime_ < 0.0f && item.start >= 0.0f));
            if (passed) {
                Fire(item.callback);
            }
        }
    }
    lastTime_ = time;
}

// Goes from the last item to the first, so children sharing a value unwind properly: with 0 to 1
// and then 1 to 2, the second puts back 1 and the first then 0.
void Sequence::Rewind() {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->tween && it->tween->started_) {
            it->tween->GotoTime(0.0f);
            it->tween->complete_ = false;
            it->tween->completedLoops_ = 0;
            it->tween->appliedLoop_ = 0;
        }
    }
    lastTime_ = -1.0f;
    lastLoop_ = 0;
}

namespace Tweens {

std::shared_ptr<Tweener<float>> To(std::function<float()> g, std::function<void(const float&)> s, float end, float d) {
    return Make<float>(std::move(g), std::move(s), end, d, &LerpOf<float>);
}
std::shared_ptr<Tweener<int64_t>> To(std::function<int64_t()> g, std::function<void(const int64_t&)> s, int64_t end,
                                     float d) {
    return Make<int64_t>(std::move(g), std::move(s), end, d, &LerpWhole);
}
std::shared_ptr<Tweener<Vector2>> To(std::function<Vector2()> g, std::function<void(const Vector2&)> s, Vector2 end,
                                     float d) {
    return Make<Vector2>(std::move(g), std::move(s), end, d, &LerpOf<Vector2>);
}
std::shared_ptr<Tweener<Vector3>> To(std::function<Vector3()> g, std::function<void(const Vector3&)> s, Vector3 end,
                                     float d) {
    return Make<Vector3>(std::move(g), std::move(s), end, d, &LerpOf<Vector3>);
}
std::shared_ptr<Tweener<Color>> To(std::function<Color()> g, std::function<void(const Color&)> s, Color end, float d) {
    return Make<Color>(std::move(g), std::move(s), end, d, &LerpOf<Color>);
}

std::shared_ptr<Tweener<float>> ToAlpha(std::function<Color()> g, std::function<void(const Color&)> s, float endAlpha,
                                        float d) {
    // The colour is read afresh at each step, so changes made elsewhere to its other channels
    // survive.
    return Make<float>([g] { return g().a; }, [g, s](const float& a) { s(g().WithAlpha(a)); }, endAlpha, d,
                       &LerpOf<float>);
}

namespace {
// A vector tween on one of a transform's own values, dropped when the transform goes away.
TweenPtr TransformTween(Transform* t, Vector3 (Transform::*get)() const, void (Transform::*set)(Vector3), Vector3 end,
                        float d, Vector3 fallback = {}) {
    // The lambdas check the reference themselves because a tween inside a sequence doesn't go
    // through Advance and its target check.
    Ref<Transform> r(t);
    return To([r, get, fallback] { return r ? (r.Get()->*get)() : fallback; },
              [r, set](const Vector3& v) {
                  if (r) {
                      (r.Get()->*set)(v);
                  }
              },
              end, d)
        ->SetTarget(t);
}
} // namespace

TweenPtr Move(Transform* t, Vector3 end, float d) { return TransformTween(t, &Transform::Position, &Transform::SetPosition, end, d); }

TweenPtr LocalMove(Transform* t, Vector3 end, float d) {
    return TransformTween(t, &Transform::LocalPosition, &Transform::SetLocalPosition, end, d);
}

TweenPtr Scale(Transform* t, Vector3 end, float d) {
    // Reads as a scale of one, not zero, if the transform is gone.
    return TransformTween(t, &Transform::LocalScale, &Transform::SetLocalScale, end, d, Vector3::One());
}

TweenPtr Scale(Transform* t, float end, float d) { return Scale(t, Vector3{end, end, end}, d); }

TweenPtr LocalRotate(Transform* t, Vector3 endDegrees, float d) {
    Ref<Transform> r(t);
    return Make<Vector3>(
               [r] { return r ? r->LocalEulerAngles() : Vector3{}; },
               [r](const Vector3& v) {
                   if (r) {
                       r->SetLocalEulerAngles(v);
                   }
               },
               endDegrees, d, &LerpOf<Vector3>,
               [](const Vector3& start, Vector3& end) {
                   // Turning from 350 to 10 becomes 350 to 370 instead of running back through
                   // 180. This comes after a relative end is resolved, so a relative 270 turns by
                   // -90.
                   end = {start.x + Mathf::DeltaAngle(start.x, end.x), start.y + Mathf::DeltaAngle(start.y, end.y),
                          start.z + Mathf::DeltaAngle(start.z, end.z)};
               })
        ->SetTarget(t);
}

namespace {
// Key offsets and their share of the time for a punch.
class PunchTween final : public Tween {
public:
    // Lays out keys that swing to alternate sides and shrink. A punch of length 1 over 0.5 seconds
    // with vibrato 10 and elasticity 1 gives five keys at offsets 1, -0.8, 0.6, -0.4 and 0.
    PunchTween(std::function<Vector3()> g, std::function<void(const Vector3&)> s, Vector3 punch, float duration,
               int vibrato, float elasticity)
        : Tween(duration), getter_(std::move(g)), setter_(std::move(s)) {
        elasticity = Mathf::Clamp01(elasticity);
        float strength = punch.Magnitude();
        int count = static_cast<int>(static_cast<float>(vibrato) * duration);
        // At least one key out and one back.
        count = std::max(count, 2);
        float decay = strength / static_cast<float>(count);
        float sum = 0.0f;
        std::vector<float> shares(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Later swings get more time: five keys take shares of 1 to 5 fifteenths, so they end
            // at about 0.07, 0.2, 0.4, 0.67 and 1.
            shares[static_cast<size_t>(i)] = static_cast<float>(i + 1) / static_cast<float>(count);
            sum += shares[static_cast<size_t>(i)];
        }
        auto clampMagnitude = [](Vector3 v, float max) {
            float m = v.Magnitude();
            return m > max && m > 0.0f ? v * (max / m) : v;
        };
        float at = 0.0f;
        for (int i = 0; i < count; ++i) {
            Vector3 to;
            if (i < count - 1) {
                if (i == 0) {
                    to = punch;
                } else if (i % 2 != 0) {
                    // With elasticity 0 this offset is zero, so the value doesn't cross its start.
                    to = -clampMagnitude(punch, strength * elasticity);
                } else {
                    to = clampMagnitude(punch, strength);
                }
                strength -= decay;
            }
            at += shares[static_cast<size_t>(i)] / sum;
            keys_.push_back({at, to});
        }
    }

protected:
    void Startup() override { start_ = getter_(); }
    // Eases inside each swing, not over the whole punch. The loop number is ignored, so
    // Incremental plays like Restart.
    void Apply(float progress, int) override {
        Vector3 from{};
        float fromAt = 0.0f;
        for (const auto& key : keys_) {
            // The last key takes whatever is left, as the summed shares may round to just under 1.
            if (progress <= key.at || &key == &keys_.back()) {
                float span = key.at - fromAt;
                float f = span > 0.0f ? Mathf::Clamp01((progress - fromAt) / span) : 1.0f;
                setter_(start_ + Vector3::LerpUnclamped(from, key.offset, EaseValue(ease_, f)));
                return;
            }
            from = key.offset;
            fromAt = key.at;
        }
    }
    void Rewind() override { setter_(start_); }

private:
    struct Key {
        float at;
        Vector3 offset;
    };
    std::function<Vector3()> getter_;
    std::function<void(const Vector3&)> setter_;
    Vector3 start_{};
    std::vector<Key> keys_;
};

class CallTween final : public Tween {
public:
    explicit CallTween(float delay, std::function<void()> f) : Tween(delay), callback_(std::move(f)) {}

protected:
    void Apply(float progress, int) override {
        if (progress >= 1.0f && callback_) {
            // Moved out before the call, so it runs once at most, even with loops, a restart or a
            // callback that completes this tween.
            auto f = std::move(callback_);
            callback_ = nullptr;
            f();
        }
    }

private:
    std::function<void()> callback_;
};
} // namespace

TweenPtr Punch(std::function<Vector3()> g, std::function<void(const Vector3&)> s, Vector3 punch, float d, int vibrato,
               float elasticity) {
    auto t = std::make_shared<PunchTween>(std::move(g), std::move(s), punch, d, vibrato, elasticity);
    Reg().tweens.push_back(t);
    return t;
}

TweenPtr PunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    Ref<Transform> r(t);
    return Punch([r] { return r ? r->LocalScale() : Vector3::One(); },
                 [r](const Vector3& v) {
                     if (r) {
                         r->SetLocalScale(v);
                     }
                 },
                 punch, d, vibrato, elasticity)
        ->SetTarget(t);
}

// The delay is the tween's duration, so even a delay of 0 waits for a tween pass. Killing it drops
// the callback, unless `complete` is set, which runs it now.
TweenPtr DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    auto t = std::make_shared<CallTween>(delay, std::move(callback));
    t->SetEase(Ease::Linear);
    t->SetUpdate(ignoreTimeScale);
    Reg().tweens.push_back(t);
    return t;
}

SequencePtr MakeSequence() {
    auto s = std::make_shared<Sequence>();
    Reg().tweens.push_back(s);
    return s;
}

// Looks through the list only, so tweens held by a sequence are not found; a target set on the
// sequence itself is.
int Kill(const Object* target, bool complete) {
    if (!target) {
        return 0;
    }
    // Gathered first, because callbacks run by Kill may add to the list or take from it.
    std::vector<TweenPtr> hits;
    for (auto& t : Reg().tweens) {
        if (t->IsActive() && t->Target() == target) {
            hits.push_back(t);
        }
    }
    for (auto& t : hits) {
        t->Kill(complete);
    }
    return static_cast<int>(hits.size());
}

int KillAll(bool complete) {
    std::vector<TweenPtr> all = Reg().tweens;
    int n = 0;
    for (auto& t : all) {
        // An earlier kill's callback may have ended this one; then it isn't counted.
        if (t->IsActive()) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

// Paused and completed tweens don't count, though they are still active.
bool IsTweening(const Object* target) {
    for (auto& t : Reg().tweens) {
        if (t->IsPlaying() && target && t->Target() == target) {
            return true;
        }
    }
    return false;
}

int ActiveCount() {
    int n = 0;
    for (auto& t : Reg().tweens) {
        n += t->IsActive() ? 1 : 0;
    }
    return n;
}

void UpdateAll() {
    auto& list = Reg().tweens;
    float dt = Time::DeltaTime();
    float udt = Time::UnscaledDeltaTime();
    // Tweens made during this pass wait for the next frame.
    const size_t count = list.size();
    // Goes by index and copies the pointer, because callbacks may grow the list and move its
    // storage. The second test covers a list shortened by adding tweens to a sequence.
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        TweenPtr t = list[i];
        t->Advance(dt, udt);
    }
    // Completed tweens with auto-kill off are still active and stay listed.
    std::erase_if(list, [](const TweenPtr& t) { return !t->IsActive(); });
}

void Reset() {
    std::vector<TweenPtr> all;
    // Emptied before the kills, so a tween made in an onKill_ callback goes into the fresh list,
    // not the one being walked.
    all.swap(Reg().tweens);
    for (auto& t : all) {
        t->Kill(false);
    }
}

} // namespace Tweens

} // namespace engine

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("engine::Tweens", &engine::Tweens::Reset);
} // namespace
