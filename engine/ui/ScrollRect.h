#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A scroll view: dragging moves the content inside the viewport; after release the content keeps its velocity
// and slows down (inertia), and an elastic view springs back inside its bounds. Begin-drag, drag and end-drag
// reach other handlers on the same object too (scroll-snap lists listen there).
class ScrollRect : public Cloneable<ScrollRect, Behaviour>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // none: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UiEvent<Vector2> onValueChanged;

    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    bool IsDragging() const { return dragging_; }
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    void StopMovement() { velocity_ = {}; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    // The per-frame motion; LateUpdate calls it with the unscaled frame time.
    void Advance(float dt);

protected:
    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;

private:
    RectTransform* View() const;
    struct Bounds {
        Vector2 min, max;
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    Vector2 Offset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);

    Vector2 velocity_{};
    Vector2 pointerStart_{}, contentStart_{}, prevPosition_{};
    bool dragging_ = false;
};

} // namespace engine
