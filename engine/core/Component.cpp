/*
 * Links components to their object and runs the enable switch of behaviours, using one flag to
 * keep OnEnable and OnDisable strictly paired.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

using detail::World;

namespace {
// Name returns a reference, so the empty result needs storage that outlives the call.
const std::string noName;
}

Component::~Component() = default;

Transform* Component::GetTransform() const { return gameObject_ ? gameObject_->GetTransform() : nullptr; }

const std::string& Component::Name() const { return gameObject_ ? gameObject_->Name() : noName; }

Behaviour::Behaviour() = default;

// Only the switch is copied; registration, start state and routines begin afresh in the copy.
Behaviour::Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

Behaviour::~Behaviour() {
    // A negative index means the world does not hold this behaviour.
    if (registryIndex_ >= 0) {
        World::Get().Unregister(this);
    }
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && GetGameObject() && GetGameObject()->ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled || IsDestroyed()) {
        return;
    }
    enabled_ = enabled;
    GameObject* go = GetGameObject();
    World::Get().ObjectChanged(go);
    if (!go || !go->ActiveInHierarchy()) {
        return;
    }
    if (enabled && !enableCalled_) {
        // Set before the callback, so an OnEnable that disables the behaviour again still gets its
        // matching OnDisable.
        enableCalled_ = true;
        World::Get().RequestStart(this);
        World::Guard("OnEnable", this, [this] { OnEnable(); });
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        World::Guard("OnDisable", this, [this] { OnDisable(); });
    }
}

void Behaviour::Deactivated() {
    if (routines_) {
        routines_->StopAll();
    }
}

void Behaviour::StopAllRoutines() {
    if (routines_) {
        routines_->StopAll();
    }
}

size_t Behaviour::RunningRoutineCount() const { return routines_ ? routines_->Count() : 0; }

} // namespace engine
