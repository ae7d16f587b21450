/*
 * Small helpers that return a changed copy of a colour or vector and leave the argument as it was.
 */
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Scroll {

struct ColorExtension {
    static engine::Color SetAlpha(engine::Color color, float newAlpha) { return {color.r, color.g, color.b, newAlpha}; }
};

struct VectorExtension {
    static engine::Vector3 RemoveZ(engine::Vector3 v) { return {v.x, v.y, 0}; }
    static engine::Vector3 ReplaceZ(engine::Vector3 v, float z) { return {v.x, v.y, z}; }
    static engine::Vector3 ReverseY(engine::Vector3 v) { return {v.x, -v.y, v.z}; }
    // (1, 2, 3) with (4, 5, 6) gives (1, 5, 6).
    static engine::Vector3 ReplaceYZ(engine::Vector3 v, engine::Vector3 w) { return {v.x, w.y, w.z}; }
    static engine::Vector3 MultiplyElements(engine::Vector3 a, engine::Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Each component of b must be non-zero for a finite result.
    static engine::Vector3 DevideElements(engine::Vector3 a, engine::Vector3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
};

} // namespace Scroll
