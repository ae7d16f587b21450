#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string_view>

namespace engine {

enum class Space { World, Self };

// Placement of a scene object relative to its parent, and access to the hierarchy. World values are computed from
// the chain of parents (scale as the product of the scales, ignoring skew).
class Transform : public Cloneable<Transform, Component> {
public:
    Transform() = default;

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 LossyScale() const;

    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    // Turns the object so that its up axis points along `up`.
    void SetUp(Vector3 up) { SetRotation(Quaternion::FromToRotation(Vector3::Up(), up)); }
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Translate(Vector3 delta, Space space = Space::Self);

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const;
    // Moves the object under `parent` (null: to the root of its scene). With `worldPositionStays` the world placement
    // is kept, otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* Root() const;
    bool IsChildOf(const Transform* ancestor) const;

    // True for a transform that also carries a rectangle (the UI's), which can then be cast to it statically.
    bool HasRect() const { return hasRect_; }

protected:
    // Called after any local value changed (derived transforms keep their own caches).
    virtual void OnChanged() {}

    bool hasRect_ = false;

private:
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
};

} // namespace engine
