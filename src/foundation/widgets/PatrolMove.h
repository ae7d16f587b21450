#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace foundation {

// Moves its object through world waypoints, pausing at each as long as it says, looping when told.
class PatrolMove : public engine::Cloneable<PatrolMove, engine::Behaviour> {
public:
    struct Waypoint {
        engine::Vector3 position{};
        float duration = 1;
        float wait = 0;
    };
    std::vector<Waypoint> _waypoints;
    bool _loop = true;
    engine::LoopType _loopType = engine::LoopType::Yoyo;
    engine::Ease _ease = engine::Ease::InOutSine;
    bool _playOnEnable = true;

    void Play();
    // Stops where it is, without completing.
    void Stop();
    void Pause();
    void Resume();
    bool IsPlaying() const;
    bool IsPaused() const;

protected:
    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    engine::SequencePtr sequence_;
};

} // namespace foundation
