#pragma once

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace foundation {

class TransformExtension {
public:
    // Gives the object the world scale `scale`: its local scale divided by its parent's world scale
    // (component by component), or `scale` itself at the top of the scene.
    static void SetLossyScale(engine::Transform* target, engine::Vector3 scale);
};

} // namespace foundation
