/*
 * Sets a world scale through the local one; a null target is ignored. Under a parent scaled by 2,
 * a requested 3 is stored as 1.5.
 */
#include "foundation/util/TransformExtension.h"

#include "engine/core/Transform.h"

namespace foundation {

void TransformExtension::SetLossyScale(engine::Transform* target, engine::Vector3 scale) {
    if (!target) {
        return;
    }
    engine::Transform* parent = target->Parent();
    if (!parent) {
        target->SetLocalScale(scale);
        return;
    }
    const engine::Vector3 p = parent->LossyScale();
    target->SetLocalScale({scale.x / p.x, scale.y / p.y, scale.z / p.z});
}

} // namespace foundation
