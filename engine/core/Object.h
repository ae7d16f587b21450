#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace engine {

class Object;
class GameObject;
class Component;
class Transform;
class CancellationToken;

namespace detail {
// Shared by an object and every handle to it; `object` becomes null when the object is destroyed.
struct ObjectLife {
    Object* object = nullptr;
};
} // namespace detail

// Base of scene objects and their components. Game code keeps other objects through Ref<T>, which reads as absent
// once the object is destroyed. The memory of a destroyed object is freed at the end of the frame, so the code
// that destroyed it may still finish its call.
class Object {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    bool IsDestroyed() const { return life_->object == nullptr; }
    const std::shared_ptr<detail::ObjectLife>& Life() const { return life_; }

    // Destroys a scene object (with its children) or a component now: disable and destroy hooks run, handles read
    // as absent from here on. Nothing for null or an already destroyed object.
    static void Destroy(Object* object);
    // The same after `delaySeconds` of scaled game time (at the earliest on the next frame).
    static void Destroy(Object* object, float delaySeconds);

    // Raised once when the object is destroyed, after its destroy hooks.
    Event<>& Destroyed() { return destroyed_; }
    // A token that is cancelled when this object is destroyed (already cancelled for a destroyed object).
    CancellationToken GetCancellationTokenOnDestroy();

protected:
    Object();
    // A copy is a new object: its own identity, no handles, no listeners.
    Object(const Object&);

private:
    friend class GameObject;
    friend class Component;
    void MarkDestroyed();

    std::shared_ptr<detail::ObjectLife> life_;
    int id_;
    Event<> destroyed_;
    std::shared_ptr<void> destroyTokenSource_;
};

// A weak handle: null once the object is destroyed; dereferencing a destroyed object throws
// MissingReferenceException instead of touching freed memory.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object && !object->IsDestroyed()) {
            life_ = object->Life();
            ptr_ = object;
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return life_ && life_->object ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    // Destroyed objects compare equal to null, like absent ones.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) {
            throw MissingReferenceException(ptr_ ? "The object has been destroyed but you are still trying to access it."
                                                 : "The object reference is not set.");
        }
        return p;
    }
    std::shared_ptr<detail::ObjectLife> life_;
    T* ptr_ = nullptr;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

// During Instantiate: maps each object of the original tree to its copy, so a copied component can point its
// references at the copy's own objects.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    // Points `ref` at the copy of its target when the target was part of the copied tree.
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (T* target = ref.Get()) {
            if (Object* copy = Find(target)) {
                ref = Ref<T>(dynamic_cast<T*>(copy));
            }
        }
    }
    template <class T>
    void Remap(T*& ptr) const {
        if (ptr) {
            if (Object* copy = Find(ptr)) {
                ptr = dynamic_cast<T*>(copy);
            }
        }
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

} // namespace engine
