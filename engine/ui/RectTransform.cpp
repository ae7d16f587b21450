/*
 * Places a UI rectangle inside its parent's rectangle and keeps the anchor description and the
 * plain local position in step. The setters store a value and call Refresh, which positions this
 * object, checks its size and then walks down to the children. A move made on the plain transform
 * takes the opposite path, through OnChanged, which derives the anchored position from it;
 * applying_ keeps the two directions from feeding each other. The size is worked out from the
 * parent's size on each request, and lastSize_ serves only to detect changes.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// Layout runs again only after a change of what it reads: sizes, anchors and pivots (not positions).
void LayoutInput(bool changed) {
    if (changed) {
        UiSystem::LayoutChanged();
    }
}
} // namespace

// lastSize_ and the SizeChanged listeners stay at their defaults, so the copy's first size check
// records its size without raising the event.
RectTransform::RectTransform(const RectTransform& o)
    : Cloneable<RectTransform, Transform>(o), anchorMin_(o.anchorMin_), anchorMax_(o.anchorMax_), pivot_(o.pivot_),
      anchoredPosition_(o.anchoredPosition_), sizeDelta_(o.sizeDelta_) {}

Vector2 RectTransform::ParentSize() const {
    if (auto* p = Of(Parent())) {
        return p->Size();
    }
    return {0, 0};
}

// The point in the parent's space that the anchored position is measured from. The pivot picks a
// place between the two anchors: with a parent 200 wide and centred (x from -100), anchors 0 to 1
// and pivot 0.25, it is -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const {
    auto* p = Of(Parent());
    if (!p) {
        return {0, 0};
    }
    const UiRect pr = p->Rect();
    const float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

UiRect RectTransform::Rect() const { return RectIn(ParentSize()); }

UiRect RectTransform::RectIn(Vector2 ps) const {
    // The anchors claim a share of the parent and the size delta is added: 400 * (0.75 - 0.25) +
    // 20 = 220. With equal anchors the size is the delta alone.
    const float w = ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    const float h = ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

void RectTransform::Apply() {
    const Vector2 ref = AnchorReference();
    const Vector3 lp = LocalPosition();
    applying_ = true;
    SetLocalPosition({ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z});
    applying_ = false;
}

void RectTransform::CheckSize() {
    const Vector2 s = Size();
    if (!(s == lastSize_)) {
        // A negative recorded width means no size was measured yet, so the first measurement
        // raises nothing.
        const bool first = lastSize_.x < 0;
        // Stored before the event, so a listener that causes another Refresh compares with the new
        // size and does not raise it again.
        lastSize_ = s;
        if (!first) {
            sizeChanged_.Raise();
        }
    }
}

void RectTransform::Refresh() {
    Apply();
    CheckSize();
    if (GameObject* go = GetGameObject()) {
        // The children's reference points and sizes come from this rectangle. A child without a
        // rectangle ends the walk on its branch: rectangles below it see a zero parent size.
        for (const auto& child : go->Children()) {
            if (auto* rt = Of(child->GetTransform())) {
                rt->Refresh();
            }
        }
    }
}

void RectTransform::OnChanged() {
    if (applying_) {
        return;
    }
    // Moved through the plain transform (a tween, a parent change): the anchored position follows.
    const Vector2 ref = AnchorReference();
    const Vector3 lp = LocalPosition();
    anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::SetAnchorMin(Vector2 v) {
    LayoutInput(!(anchorMin_ == v));
    anchorMin_ = v;
    Refresh();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    LayoutInput(!(anchorMax_ == v));
    anchorMax_ = v;
    Refresh();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    LayoutInput(!(anchorMin_ == min) || !(anchorMax_ == max));
    anchorMin_ = min;
    anchorMax_ = max;
    Refresh();
}
void RectTransform::SetPivot(Vector2 v) {
    LayoutInput(!(pivot_ == v));
    pivot_ = v;
    Refresh();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    // Neither the size nor the children's local placement depends on this position, so Apply is
    // enough.
    Apply();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    LayoutInput(!(sizeDelta_ == v));
    sizeDelta_ = v;
    Refresh();
}

Vector2 RectTransform::OffsetMin() const { return anchoredPosition_ - Vector2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y}; }

Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition_ + Vector2{sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower-left corner and leaves the upper-right one in place. With size delta 100, pivot
// 0.5 and position 10, the offsets are -40 and 60; setting -20 gives d = 20, delta 80 and position
// 20, and the upper offset is still 20 + 40 = 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 d = v - OffsetMin();
    LayoutInput(!(d == Vector2{}));
    sizeDelta_ -= d;
    anchoredPosition_ += Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
    Refresh();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 d = v - OffsetMax();
    LayoutInput(!(d == Vector2{}));
    sizeDelta_ += d;
    anchoredPosition_ += Vector2{d.x * pivot_.x, d.y * pivot_.y};
    Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Vector2 ps = ParentSize();
    const Vector2 before = sizeDelta_;
    if (axis == 0) {
        // Takes off what the anchors already give: size 300 in a 400 wide parent with anchors 0.25
        // to 0.75 needs a delta of 100.
        sizeDelta_.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
    } else {
        sizeDelta_.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
    }
    LayoutInput(!(before == sizeDelta_));
    Refresh();
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    const UiRect r = Rect();
    c[0] = TransformPoint({r.x, r.y, 0});
    c[1] = TransformPoint({r.x, r.y + r.height, 0});
    c[2] = TransformPoint({r.x + r.width, r.y + r.height, 0});
    c[3] = TransformPoint({r.x + r.width, r.y, 0});
}

Vector2 RectTransform::WorldToLocal(Vector2 world) const { return InverseTransformPoint({world.x, world.y, 0}).XY(); }

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
    // Testing in local space accounts for the rectangle's rotation and scale; points on the edges
    // count as inside.
    const Vector2 p = WorldToLocal(world);
    const UiRect r = Rect();
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

} // namespace engine
