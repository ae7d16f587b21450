#pragma once

#include "engine/ui/ScrollRect.h"

namespace Scroll {

// A scroll view inside another: a drag along the axis it does not scroll goes to its parent's handlers.
class NestedScrollRect : public engine::Cloneable<NestedScrollRect, engine::ScrollRect> {
public:
    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    bool Routing() const { return routeToParent_; }

private:
    template <class H, class F>
    void ToParent(F&& call);
    bool routeToParent_ = false;
};

} // namespace Scroll
