#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace foundation {

// Turns its object round once a second, clockwise, for as long as it is enabled.
class LoadingSpinner : public engine::Cloneable<LoadingSpinner, engine::Behaviour> {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Stop();
    engine::TweenPtr rotation_;
};

} // namespace foundation
