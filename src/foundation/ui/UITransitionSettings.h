#pragma once

#include "engine/tween/Ease.h"

namespace Zolt::UI::Controller {

// Transition tuning; the page base animates only through its animator and does not read it.
struct UITransitionSettings {
    float forwardScale = 0;
    float backwardScale = 2;
    float showScaleDuration = 0.65f;
    float hideScaleDuration = 0.65f;
    engine::Ease showScaleEase = engine::Ease::OutExpo;
    engine::Ease hideScaleEase = engine::Ease::OutExpo;
    float showFadeDuration = 0.65f;
    float hideFadeDuration = 0.65f;
    engine::Ease showFadeEase = engine::Ease::OutExpo;
    engine::Ease hideFadeEase = engine::Ease::OutExpo;
};

} // namespace Zolt::UI::Controller
