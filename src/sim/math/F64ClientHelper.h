#pragma once

#include "sim/math/F64Vec3.h"
#include "sim/math/F64Vec4.h"

namespace sim {

// Float vectors for the views; nothing converted back ever enters the simulation.
struct Vector2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};
struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
    friend bool operator==(const Vector4&, const Vector4&) = default;
};

struct F64ClientHelper {
    static constexpr Vector2 ToVector2(F64Vec2 v) { return {v.X().Float(), v.Y().Float()}; }
    static constexpr Vector3 ToFloatVector3(F64Vec3 v) { return {v.X().Float(), v.Y().Float(), v.Z().Float()}; }
    static constexpr Vector4 ToFloatVector4(F64Vec4 v) {
        return {v.x().Float(), v.y().Float(), v.z().Float(), v.w().Float()};
    }
};

} // namespace sim
