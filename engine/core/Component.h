#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Behaviour;
class Scene;
class Routine;
class RoutineHandle;
class RoutineRunner;

namespace detail {
class World;

// What a behaviour holds of its routines. Routines are tasks, which sit above core: the task folder implements
// this and defines Behaviour::StartRoutine and Behaviour::StopRoutine (engine/task/Routine.cpp).
class BehaviourRoutines {
public:
    virtual ~BehaviourRoutines() = default;
    virtual void StopAll() = 0;
    virtual size_t Count() const = 0;
};
} // namespace detail

// Something attached to a scene object. Components are made by GameObject::AddComponent and owned by their object.
class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject_; }
    Transform* GetTransform() const;
    const std::string& Name() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // A copy for Instantiate; components that are not copied return null (Cloneable<> provides it).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // After a whole tree was copied: point references into the original tree at the copy.
    virtual void RemapReferences(const CloneMap&) {}

protected:
    Component() = default;
    Component(const Component& other) : Object(other) {}

    // Called once, when the component exists on an active object (at once, or when the object is first activated).
    virtual void Awake() {}
    // Called once when the component is destroyed, if Awake ran.
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Behaviour;
    friend class detail::World;

    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
};

// A component with an enabled switch and the per-frame hooks. Start runs once, on the first frame after the
// behaviour became enabled on an active object, before its first Update; objects made during an update start on the
// next frame. Routines started on a behaviour stop when its object is deactivated or destroyed.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Starts a routine on this behaviour; nothing (a warning) when its object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    size_t RunningRoutineCount() const;

protected:
    Behaviour();
    Behaviour(const Behaviour& other);

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() { hooks_ &= ~HasUpdate; }
    virtual void LateUpdate() { hooks_ &= ~HasLateUpdate; }

private:
    friend class GameObject;
    friend class detail::World;
    enum : unsigned { HasUpdate = 1, HasLateUpdate = 2 };

    // The behaviour stopped being active and enabled: its routines stop.
    void Deactivated();

    bool enabled_ = true;
    bool enableCalled_ = false; // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startPending_ = false;
    unsigned hooks_ = HasUpdate | HasLateUpdate;
    int registryIndex_ = -1;
    std::unique_ptr<detail::BehaviourRoutines> routines_;
};

// Gives a component the copy that Instantiate needs: class MyView : public Cloneable<MyView, Behaviour> { ... };
template <class Derived, class Base = Behaviour>
class Cloneable : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    using Base::Base;
};

} // namespace engine

#include "engine/core/GameObject.h"
