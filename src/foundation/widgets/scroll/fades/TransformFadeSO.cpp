/*
 * Blends an item's local position, Euler angles or scale between two stored vectors. The base
 * class runs the whole fade and leaves to the subclasses only reading, writing and rebasing their
 * property. The asset is shared, so the two working ends are refilled on each call; the first call
 * with a transform also does the one-time setup.
 */
#include "foundation/widgets/scroll/fades/TransformFadeSO.h"

#include "engine/core/Transform.h"

namespace Scroll {
namespace {

float& Axis(engine::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

engine::Vector3 Times(engine::Vector3 a, engine::Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

} // namespace

void TransformFadeBase::Fade(engine::Transform* transform, float t) {
    if (!transform) {
        return;
    }
    // Must come before From and To are read. SetLimitations sets the flag later in this call, so
    // values already rebased aren't rebased again.
    if (!IsLimitationsSet && isRelative) {
        MakeRelative(*transform);
    }
    fadeOutItem = From();
    activeItem = To();
    if (!IsLimitationsSet) {
        SetLimitations();
    }
    // The handlers overwrite the limited axes of both ends with the item's own value: with Y
    // limited and the item at y 7, both ends are 7 and so is the blend.
    if (ApplyLimitaions.HasHandlers()) {
        ApplyLimitaions.Raise(transform);
    }
    const float k = engine::Mathf::Clamp01(t);
    Write(*transform, fadeOutItem + (activeItem - fadeOutItem) * k);
}

void TransformFadeBase::SetLimitations() {
    for (int axis : limitations) {
        if (axis < 0 || axis > 2) {
            continue;
        }
        ApplyLimitaions.Subscribe([this, axis](engine::Transform* t) {
            engine::Vector3 own = Read(*t);
            Axis(fadeOutItem, axis) = Axis(own, axis);
            Axis(activeItem, axis) = Axis(own, axis);
        });
    }
    IsLimitationsSet = true;
}

engine::Vector3 TransformFadePositionSO::Read(const engine::Transform& t) const { return t.LocalPosition(); }
void TransformFadePositionSO::Write(engine::Transform& t, engine::Vector3 v) const { t.SetLocalPosition(v); }
void TransformFadePositionSO::MakeRelative(const engine::Transform& t) {
    _fadeOutPosition = t.LocalPosition();
    _activeItemPosition = _activeItemPosition + t.LocalPosition();
}

engine::Vector3 TransformFadeRotationSO::Read(const engine::Transform& t) const { return t.LocalEulerAngles(); }
void TransformFadeRotationSO::Write(engine::Transform& t, engine::Vector3 v) const { t.SetLocalEulerAngles(v); }
void TransformFadeRotationSO::MakeRelative(const engine::Transform& t) {
    _fadeOutRotation = t.LocalEulerAngles();
    _activeItemRotation = _activeItemRotation + t.LocalEulerAngles();
}

engine::Vector3 TransformFadeScaleSO::Read(const engine::Transform& t) const { return t.LocalScale(); }
void TransformFadeScaleSO::Write(engine::Transform& t, engine::Vector3 v) const { t.SetLocalScale(v); }
void TransformFadeScaleSO::MakeRelative(const engine::Transform& t) {
    // Scale is rebased by multiplying: a stored 1.5 on an item scaled 2 becomes 3.
    _fadeOutScale = Times(_fadeOutScale, t.LocalScale());
    _activeItemScale = Times(_activeItemScale, t.LocalScale());
}

void TransformFadeSO::LerpFade(engine::Transform* transform, float lerpValue) {
    for (const auto& fade : fadeSOs) {
        if (fade) {
            fade->Fade(transform, lerpValue);
        }
    }
}

} // namespace Scroll
