#pragma once

#include "base/Vector.h"
#include "sim/math/F64Vec3.h"
#include "sim/math/F64Vec4.h"

namespace sim {

// Float vectors for the views; nothing converted back ever enters the simulation.
using base::Vector2;
using base::Vector3;
using base::Vector4;

struct F64ClientHelper {
    static constexpr Vector2 ToVector2(F64Vec2 v) { return {v.X().Float(), v.Y().Float()}; }
    static constexpr Vector3 ToFloatVector3(F64Vec3 v) { return {v.X().Float(), v.Y().Float(), v.Z().Float()}; }
    static constexpr Vector4 ToFloatVector4(F64Vec4 v) {
        return {v.x().Float(), v.y().Float(), v.z().Float(), v.w().Float()};
    }
};

} // namespace sim
