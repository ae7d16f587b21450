/*
 * Builds the rotation and combined placement matrices.
 */
#include "engine/render/DrawTypes.h"

#include <cmath>

namespace engine::gfx {

Affine Affine::Rotate(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c, -s, 0, s, c, 0};
}

// Equals Translate * Rotate * Scale, so a point is scaled first and moved last.
Affine Affine::Trs(Vec2 position, float radians, Vec2 scale) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * scale.x, -s * scale.y, position.x, s * scale.x, c * scale.y, position.y};
}

} // namespace engine::gfx
