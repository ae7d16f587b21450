#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class DiscShape;
}

namespace match {

// The pulsing guide disc round a ball the local player should play: it runs from `_maxSize` to `_endValue`
// in 2 s, waits 3 s and starts again, fading in and out on the way (alpha sin(pi k)^_fadePower).
class BallGuideAnimation final : public engine::Cloneable<BallGuideAnimation> {
public:
    BallGuideAnimation() = default;
    BallGuideAnimation(const BallGuideAnimation& other);

    float _maxSize = 1.0f;
    float _endValue = 0.5f;
    float _fadePower = 1.0f;
    engine::Ref<engine::DiscShape> _disc;

    float animationValue = 0.0f;
    const engine::SequencePtr& Sequence() const { return sequence; }

    void RemapReferences(const engine::CloneMap& map) override { map.Remap(_disc); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show();

    engine::SequencePtr sequence;
};

} // namespace match
