#pragma once

namespace engine {

// Ease curves (Penner's equations). Default is the library default, an out-quad.
enum class Ease {
    Default,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased value of `t` in [0, 1] (back and elastic curves leave [0, 1] between the ends).
float EaseValue(Ease ease, float t);

} // namespace engine
