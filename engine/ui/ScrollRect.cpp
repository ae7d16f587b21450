/*
 * Scrolls a content rectangle by changing its anchored position. Drags, the per-frame motion and
 * SetNormalizedPosition all end in SetContentPosition, which holds locked axes still and raises
 * onValueChanged. Content and view are compared in the view's local space, and Offset turns that
 * comparison into the correction that closes a gap at an edge. While a drag lasts, Advance
 * estimates a velocity from the content's movement; after release it uses that velocity to coast
 * or spring back.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A critically damped spring: moves current towards target and updates velocity in place, so the
// caller must pass the same velocity again next frame. The polynomial approximates exp(-x), which
// keeps large time steps stable.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    return target + (change + temp) * e;
}

// How far a drag past the edge moves the content: less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) {
        return 0;
    }
    // Grows ever more slowly and stays below viewSize. For a stretch of 100 in a view of 200: 1 -
    // 1 / (0.275 + 1) = 0.216, times 200 gives about 43. The sign follows the input.
    return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

} // namespace

void ScrollRect::RemapReferences(const CloneMap& map) {
    map.Remap(content);
    map.Remap(viewport);
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) {
        return v;
    }
    return RectTransform::Of(GetTransform());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const UiRect r = View()->Rect();
    return {r.Min(), r.Max()};
}

// The content's box in the view's space, from its four world corners, so scale and rotation count.
// Content must be set; the callers check it.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (const Vector3& w : corners) {
        const Vector2 p = v->WorldToLocal(w.XY());
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content smaller than the view is treated as view-sized around its pivot.
    const Bounds view = ViewBounds();
    // In a view 300 high, content 100 high leaves an excess of 200; with pivot y = 1 all of it
    // goes below, so short content rests against the top.
    const Vector2 excess{(view.max.x - view.min.x) - (b.max.x - b.min.x), (view.max.y - view.min.y) - (b.max.y - b.min.y)};
    const Vector2 pivot = c->Pivot();
    if (excess.x > 0) {
        b.min.x -= excess.x * pivot.x;
        b.max.x += excess.x * (1 - pivot.x);
    }
    if (excess.y > 0) {
        b.min.y -= excess.y * pivot.y;
        b.max.y += excess.y * (1 - pivot.y);
    }
    return b;
}

// The correction to add once the content has moved by delta, zero where no edge shows a gap. With
// the view's left edge at -100 and the content's at -80 it is -20. ContentBounds is at least
// view-sized, so an axis can have a gap on one side only.
Vector2 ScrollRect::Offset(Vector2 delta) const {
    Vector2 o{};
    if (movementType == MovementType::Unrestricted || !content) {
        return o;
    }
    const Bounds v = ViewBounds(), c = ContentBounds();
    if (horizontal) {
        if (c.min.x + delta.x > v.min.x) {
            o.x = v.min.x - (c.min.x + delta.x);
        } else if (c.max.x + delta.x < v.max.x) {
            o.x = v.max.x - (c.max.x + delta.x);
        }
    }
    if (vertical) {
        if (c.max.y + delta.y < v.max.y) {
            o.y = v.max.y - (c.max.y + delta.y);
        } else if (c.min.y + delta.y > v.min.y) {
            o.y = v.min.y - (c.min.y + delta.y);
        }
    }
    return o;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.Get();
    Vector2 cur = c->AnchoredPosition();
    if (!horizontal) {
        p.x = cur.x;
    }
    if (!vertical) {
        p.y = cur.y;
    }
    if (!(p == cur)) {
        c->SetAnchoredPosition(p);
        // Sent after the move, so listeners receive the new position.
        onValueChanged.Invoke(NormalizedPosition());
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content || !IsActiveAndEnabled()) {
        return;
    }
    // OnDrag works from these two starting points rather than adding up steps, so edge corrections
    // do not pile up during the drag.
    pointerStart_ = View()->WorldToLocal(e.position);
    contentStart_ = content->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content || !IsActiveAndEnabled()) {
        return;
    }
    const Vector2 local = View()->WorldToLocal(e.position);
    Vector2 position = contentStart_ + (local - pointerStart_);
    // The bounds are measured where the content is now, so the wanted position is passed as a
    // difference from there.
    const Vector2 offset = Offset(position - content->AnchoredPosition());
    position += offset;
    // At this point the position is back at the edge; the rubber part lets it out again. A pull
    // 100 too far in a view of 200 has offset -100, and subtracting about -43 leaves the content
    // 43 past the edge.
    if (movementType == MovementType::Elastic) {
        const Bounds v = ViewBounds();
        if (offset.x != 0) {
            position.x -= RubberDelta(offset.x, v.max.x - v.min.x);
        }
        if (offset.y != 0) {
            position.y -= RubberDelta(offset.y, v.max.y - v.min.y);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() { Advance(engine::Time::UnscaledDeltaTime()); }

void ScrollRect::Advance(float dt) {
    RectTransform* c = content.Get();
    // A zero dt would also break the velocity division below.
    if (!c || dt <= 0) {
        return;
    }
    const Vector2 offset = Offset({0, 0});
    if (!dragging_ && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            float& p = axis == 0 ? position.x : position.y;
            const float off = axis == 0 ? offset.x : offset.y;
            // The axes are handled separately, so one can spring back while the other coasts. The
            // target p + off is the edge, and the spring takes over the current velocity.
            if (movementType == MovementType::Elastic && off != 0) {
                p = SmoothDamp(p, p + off, v, elasticity, dt);
                if (std::fabs(v) < 1) {
                    v = 0;
                }
            } else if (inertia) {
                // decelerationRate is the share of velocity left after one second, whatever the
                // frame rate: at 0.135, 1000 falls to 135.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) {
                    v = 0;
                }
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Cuts a coasting step off at the edge.
            position += Offset(position - c->AnchoredPosition());
        }
        SetContentPosition(position);
    }
    if (dragging_ && inertia) {
        const Vector2 now = c->AnchoredPosition();
        const Vector2 fresh = (now - prevPosition_) / dt;
        // Blends towards the newest speed, about a sixth of the way at 60 frames per second, so a
        // single uneven frame does not decide the release velocity.
        velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10);
    }
    // Kept up to date outside drags too, so a drag's first sample covers one frame of motion only.
    prevPosition_ = c->AnchoredPosition();
}

Vector2 ScrollRect::NormalizedPosition() const {
    if (!content) {
        return {};
    }
    const Bounds v = ViewBounds(), c = ContentBounds();
    auto axis = [](float vmin, float cmin, float csize, float vsize) {
        // With content 500 wide in a view of 200, the range is 300; content starting 150 left of
        // the view gives 0.5. Content that fits reports 0, and an overstretched one can leave 0 to
        // 1.
        const float range = csize - vsize;
        return range <= 0 ? 0.f : (vmin - cmin) / range;
    };
    return {axis(v.min.x, c.min.x, c.max.x - c.min.x, v.max.x - v.min.x),
            axis(v.min.y, c.min.y, c.max.y - c.min.y, v.max.y - v.min.y)};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    if (!content) {
        return;
    }
    const Bounds v = ViewBounds(), c = ContentBounds();
    Vector2 p = content->AnchoredPosition();
    const float rangeX = (c.max.x - c.min.x) - (v.max.x - v.min.x);
    const float rangeY = (c.max.y - c.min.y) - (v.max.y - v.min.y);
    if (rangeX > 0) {
        // First aligns the lower edges, then moves back by n ranges: with the view at 0, the
        // content at -150, a range of 300 and n = 1, the shift is 150 - 300 = -150, which puts the
        // content at -300.
        p.x += (v.min.x - c.min.x) - n.x * rangeX;
    }
    if (rangeY > 0) {
        p.y += (v.min.y - c.min.y) - n.y * rangeY;
    }
    SetContentPosition(p);
    // Otherwise the old velocity would carry the content away from the position just set.
    velocity_ = {};
}

} // namespace engine
