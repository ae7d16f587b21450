/*
 * Gives objects their identity and life block, and routes Destroy by type: a GameObject takes its
 * tree along, while a component is removed through its owner. Delayed calls are handed to the
 * World with a due time in nanoseconds.
 */
#include "engine/core/Object.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <cmath>

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<detail::ObjectLife>()), id_(nextInstanceId++) { life_->object = this; }

// Delegates to the default constructor, so nothing is taken from the source.
Object::Object(const Object&) : Object() {}

// Handles share ownership of the life block, so they can still read the null after the object's
// memory is gone.
Object::~Object() { life_->object = nullptr; }

void Object::MarkDestroyed() { life_->object = nullptr; }

void Object::Destroy(Object* object) {
    if (!object || object->IsDestroyed()) {
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->DestroyTree();
        return;
    }
    auto* component = dynamic_cast<Component*>(object);
    if (!component || !component->GetGameObject()) {
        return;
    }
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroying the transform of \"" + component->Name() +
                   "\" is not allowed; destroy the object instead.");
        return;
    }
    component->GetGameObject()->DestroyComponent(component);
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (!object || object->IsDestroyed()) {
        return;
    }
    // Negative, infinite and NaN delays count as 0. A delay of 0.5 adds 500,000,000 ns to the game
    // time.
    double seconds = std::isfinite(delaySeconds) && delaySeconds > 0.0f ? delaySeconds : 0.0;
    detail::World::Get().DestroyLater(object, Time::GameTimeNs() + static_cast<int64_t>(std::llround(seconds * 1e9)));
}

} // namespace engine
