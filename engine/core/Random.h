#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

// The shared random source (xorshift128). Seeded from the clock at start; InitState makes it repeatable.
class Random {
public:
    struct State {
        uint32_t x, y, z, w;
    };

    static void InitState(uint32_t seed);
    static State GetState();
    static void SetState(State state);

    static uint32_t NextUInt();
    // A value in [0, 1], both ends included.
    static float Value();
    // A value in [min, max], both ends included.
    static float Range(float min, float max);
    // A value in [min, max); min when the two are equal.
    static int Range(int min, int max);
    static Vector2 InsideUnitCircle();
    static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                          float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f);
};

} // namespace engine
