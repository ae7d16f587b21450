/*
 * Animates a disc's radius and alpha with an endless tween that is built in OnEnable and killed in
 * OnDisable. The tween writes animationValue, and its update callback calls Show, which turns that
 * value into the disc's look.
 */
#include "match/balls/BallGuideAnimation.h"

#include "engine/ui/WorldRenderers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace match {

// The running sequence is not copied: a copy makes its own when it is enabled.
BallGuideAnimation::BallGuideAnimation(const BallGuideAnimation& other)
    : Cloneable(other), _maxSize(other._maxSize), _endValue(other._endValue), _fadePower(other._fadePower),
      _disc(other._disc) {}

void BallGuideAnimation::OnEnable() {
    if (engine::DiscShape* disc = _disc.Get()) {
        disc->radius = 0;
    }
    animationValue = _maxSize;
    // The callbacks hold a Ref and test it, so a tween that outlives the component does nothing.
    engine::Ref<BallGuideAnimation> self(this);
    auto grow = engine::Tweens::To([self] { return self ? self->animationValue : 0.0f; },
                                   [self](const float& v) {
                                       if (self) {
                                           self->animationValue = v;
                                       }
                                   },
                                   _endValue, 2.0f);
    grow->SetEase(engine::Ease::Linear);
    grow->OnUpdate([self] {
        if (self) {
            self->Show();
        }
    });
    sequence = engine::Tweens::MakeSequence();
    sequence->Append(grow);
    sequence->AppendInterval(3.0f);
    sequence->SetLoops(engine::Tween::InfiniteLoops, engine::LoopType::Restart);
    sequence->SetAutoKill(false);
    sequence->SetTarget(this);
}

void BallGuideAnimation::OnDisable() {
    if (sequence) {
        sequence->Kill(true);
        sequence.reset();
    }
}

void BallGuideAnimation::Show() {
    engine::DiscShape* disc = _disc.Get();
    if (!disc) {
        return;
    }
    disc->radius = animationValue;
    const float span = _maxSize - _endValue;
    // k goes from 1 at _maxSize to 0 at _endValue: with sizes 1 and 0.5, a value of 0.75 gives k =
    // 0.5, where the sine peaks at 1. Equal sizes would divide by zero, so k is 0 then.
    const float k = span == 0.0f ? 0.0f : std::clamp((animationValue - _endValue) / span, 0.0f, 1.0f);
    // sin(pi) comes out a hair below zero in floats, and a negative base has no fractional power.
    disc->color.a = std::pow(std::max(0.0f, std::sin(std::numbers::pi_v<float> * k)), _fadePower);
}

} // namespace match
