#pragma once
#include "engine/core/Event.h"
#include "engine/core/Transform.h"

namespace engine {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0; // in the rectangle's own space, y up
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const UiRect&) const = default;
};

// The placement of a UI object inside its parent's rectangle: anchors (normalised corners in the parent), pivot,
// size delta and anchored position (the pivot's offset from the anchor reference point).
class RectTransform : public Cloneable<RectTransform, Transform> {
public:
    RectTransform() { hasRect_ = true; }
    RectTransform(const RectTransform& other);

    // The transform as a rectangle, or null when it has none (a cast without RTTI).
    static RectTransform* Of(Transform* t) { return t && t->HasRect() ? static_cast<RectTransform*>(t) : nullptr; }

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Edges relative to the anchors: lower-left and upper-right corners.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Sets the size along one axis (0 horizontal, 1 vertical) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in local space (origin at the pivot).
    UiRect Rect() const;
    // The same within a parent rectangle of this size (what a walk down the tree already knows).
    UiRect RectIn(Vector2 parentSize) const;
    Vector2 Size() const { return Rect().Size(); }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    // A screen-space (canvas) point inside the rectangle.
    bool ContainsWorldPoint(Vector2 world) const;
    Vector2 WorldToLocal(Vector2 world) const;

    // Raised when the rectangle's size changes.
    Event<>& SizeChanged() { return sizeChanged_; }

    // Recomputes the local position from the anchors and the parent's rectangle, then does the same below.
    void Refresh();

protected:
    void OnChanged() override;

private:
    Vector2 ParentSize() const;
    Vector2 AnchorReference() const;
    void Apply();
    void CheckSize();

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{}, sizeDelta_{100, 100};
    Vector2 lastSize_{-1, -1};
    bool applying_ = false;
    Event<> sizeChanged_;
};

} // namespace engine
