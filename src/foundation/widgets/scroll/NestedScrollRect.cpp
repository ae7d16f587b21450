/*
 * Splits a drag between this scroll view and its parent object. OnBeginDrag picks the receiver
 * from the first movement, and OnDrag and OnEndDrag follow that choice through routeToParent_
 * until the drag ends. ToParent reaches components of the direct parent only, not of higher
 * ancestors.
 */
#include "foundation/widgets/scroll/NestedScrollRect.h"

#include "engine/core/GameObject.h"

#include <cmath>
#include <vector>

namespace Scroll {

template <class H, class F>
void NestedScrollRect::ToParent(F&& call) {
    engine::GameObject* parent = GetGameObject()->Parent();
    if (!parent) {
        return;
    }
    // Collected first, so a handler may change the parent's components without upsetting the loop.
    std::vector<engine::Ref<engine::Component>> receivers;
    for (const auto& c : parent->Components()) {
        if (dynamic_cast<H*>(c.get())) {
            receivers.emplace_back(c.get());
        }
    }
    for (auto& r : receivers) {
        if (engine::Component* c = r.Get()) {
            call(*dynamic_cast<H*>(c));
        }
    }
}

void NestedScrollRect::OnInitializePotentialDrag(engine::PointerEventData& e) {
    // Both get this call because the direction is not known yet.
    ToParent<engine::IInitializePotentialDragHandler>([&](auto& h) { h.OnInitializePotentialDrag(e); });
    ScrollRect::OnInitializePotentialDrag(e);
}

void NestedScrollRect::OnBeginDrag(engine::PointerEventData& e) {
    const float dx = std::fabs(e.delta.x), dy = std::fabs(e.delta.y);
    // A vertical-only view with delta (8, 3) routes to the parent; equal distances stay here.
    routeToParent_ = (!horizontal && dx > dy) || (!vertical && dx < dy);
    if (routeToParent_) {
        ToParent<engine::IBeginDragHandler>([&](auto& h) { h.OnBeginDrag(e); });
    } else {
        ScrollRect::OnBeginDrag(e);
    }
}

void NestedScrollRect::OnDrag(engine::PointerEventData& e) {
    if (routeToParent_) {
        ToParent<engine::IDragHandler>([&](auto& h) { h.OnDrag(e); });
    } else {
        ScrollRect::OnDrag(e);
    }
}

void NestedScrollRect::OnEndDrag(engine::PointerEventData& e) {
    if (routeToParent_) {
        ToParent<engine::IEndDragHandler>([&](auto& h) { h.OnEndDrag(e); });
    } else {
        ScrollRect::OnEndDrag(e);
    }
    routeToParent_ = false;
}

} // namespace Scroll
