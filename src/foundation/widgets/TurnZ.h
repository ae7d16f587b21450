#pragma once

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

#include <memory>

namespace foundation {

// A turn about the local z axis from the current angle by `degrees`, any amount (the angle itself is tweened,
// not a rotation, so a full turn is not the short way to where it began). The transform is its target.
inline engine::TweenPtr TurnZ(engine::Transform* t, float degrees, float duration) {
    auto angle = std::make_shared<float>(t->LocalEulerAngles().z);
    engine::Ref<engine::Transform> ref(t);
    auto tween = engine::Tweens::To([angle] { return *angle; },
                                    [angle, ref](const float& v) {
                                        *angle = v;
                                        if (ref) {
                                            const engine::Vector3 e = ref->LocalEulerAngles();
                                            ref->SetLocalEulerAngles({e.x, e.y, v});
                                        }
                                    },
                                    *angle + degrees, duration);
    tween->SetTarget(t);
    return tween;
}

} // namespace foundation
