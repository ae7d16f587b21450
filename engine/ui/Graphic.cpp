/*
 * Shared behaviour of whatever a canvas draws: it finds the rectangle and canvas, combines
 * colours, tests points and converts corners for the renderer.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

gfx::Rgba ToRgba(Color c) { return {c.r, c.g, c.b, c.a}; }

RectTransform* Graphic::GetRectTransform() const { return RectTransform::Of(GetTransform()); }

Canvas* Graphic::GetCanvas() const {
    GameObject* go = GetGameObject();
    return go ? go->GetComponentInParent<Canvas>(true) : nullptr;
}

// The groups' alpha touches only the alpha channel: 0.5 in the colour, tint and context gives
// 0.125.
Color Graphic::DrawColor(const UiDrawContext& ctx) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * ctx.alpha};
}

bool Graphic::Hit(Vector2 p) const {
    const RectTransform* rt = GetRectTransform();
    return rt && rt->ContainsWorldPoint(p);
}

void Graphic::RendererCorners(const UiDrawContext& ctx, gfx::Vec2 out[4]) const {
    Vector3 c[4];
    if (const RectTransform* rt = GetRectTransform()) {
        rt->GetWorldCorners(c); // bottom-left, top-left, top-right, bottom-right
    }
    // World corners start at the bottom left, so the top left is index 1. At a screen height of
    // 600, y = 500 becomes 100.
    out[0] = ctx.ToRenderer(c[1]);
    out[1] = ctx.ToRenderer(c[2]);
    out[2] = ctx.ToRenderer(c[3]);
    out[3] = ctx.ToRenderer(c[0]);
}

// The base class claims the whole rectangle.
std::optional<gfx::RectF> Graphic::DrawnArea(const UiPlacement&) { return gfx::RectF{0, 0, 1, 1}; }

} // namespace engine
