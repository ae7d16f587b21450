#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "foundation/widgets/scroll/fades/FadeSO.h"

#include <memory>
#include <vector>

namespace engine {
class Transform;
}

namespace Scroll {

// A fade of one 3-vector property of an item's transform. Limited axes keep each item's own value.
class TransformFadeVector3 : public FadeSO<engine::Transform, engine::Vector3> {
public:
    enum class Limitations { X = 0, Y = 1, Z = 2 };
    // The stored values are taken relative to the first item faded (which changes the shared asset, once).
    bool isRelative = false;
};

// The three transform fades share one shape: the property they drive is what differs.
class TransformFadeBase : public TransformFadeVector3, public IFadeLimit<int> {
public:
    // Axes (Limitations as numbers) whose value each item keeps; numbers outside X, Y, Z are ignored.
    std::vector<int> limitations;
    engine::Vector3 activeItem{};
    engine::Vector3 fadeOutItem{};
    bool IsLimitationsSet = false;
    engine::Event<engine::Transform*> ApplyLimitaions;

    void Fade(engine::Transform* transform, float t) override;
    void SetLimitations() override;
    const std::vector<int>& Limits() const override { return limitations; }

protected:
    virtual engine::Vector3 Read(const engine::Transform& t) const = 0;
    virtual void Write(engine::Transform& t, engine::Vector3 v) const = 0;
    // Makes the stored values relative to the transform.
    virtual void MakeRelative(const engine::Transform& t) = 0;
};

// Local position between `_fadeOutPosition` and `_activeItemPosition`.
class TransformFadePositionSO : public TransformFadeBase {
public:
    engine::Vector3 _activeItemPosition{};
    engine::Vector3 _fadeOutPosition{};
    engine::Vector3 From() const override { return _fadeOutPosition; }
    engine::Vector3 To() const override { return _activeItemPosition; }
    // The active value becomes `from` and the faded-out one `to`.
    void SetFromTo(engine::Vector3 from, engine::Vector3 to) {
        _activeItemPosition = from;
        _fadeOutPosition = to;
    }

protected:
    engine::Vector3 Read(const engine::Transform& t) const override;
    void Write(engine::Transform& t, engine::Vector3 v) const override;
    void MakeRelative(const engine::Transform& t) override;
};

// Local Euler angles, blended as three numbers without wrapping.
class TransformFadeRotationSO : public TransformFadeBase {
public:
    engine::Vector3 _activeItemRotation{};
    engine::Vector3 _fadeOutRotation{};
    engine::Vector3 From() const override { return _fadeOutRotation; }
    engine::Vector3 To() const override { return _activeItemRotation; }

protected:
    engine::Vector3 Read(const engine::Transform& t) const override;
    void Write(engine::Transform& t, engine::Vector3 v) const override;
    void MakeRelative(const engine::Transform& t) override;
};

// Local scale.
class TransformFadeScaleSO : public TransformFadeBase {
public:
    engine::Vector3 _activeItemScale{1, 1, 1};
    engine::Vector3 _fadeOutScale{1, 1, 1};
    engine::Vector3 From() const override { return _fadeOutScale; }
    engine::Vector3 To() const override { return _activeItemScale; }
    void SetFromTo(engine::Vector3 from, engine::Vector3 to) {
        _activeItemScale = from;
        _fadeOutScale = to;
    }

protected:
    engine::Vector3 Read(const engine::Transform& t) const override;
    void Write(engine::Transform& t, engine::Vector3 v) const override;
    void MakeRelative(const engine::Transform& t) override;
};

// The transform fades of one item, applied in order.
class TransformFadeSO : public engine::DataAsset {
public:
    std::vector<std::shared_ptr<TransformFadeVector3>> fadeSOs;
    void LerpFade(engine::Transform* transform, float lerpValue);
};

} // namespace Scroll
