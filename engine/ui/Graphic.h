#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawTypes.h"

#include <optional>

namespace engine {

class Canvas;
class Renderer;
class RectTransform;

// What one canvas pass hands to its graphics.
struct UiDrawContext {
    Renderer* renderer = nullptr;
    float screenHeight = 0; // canvas space is screen pixels with y up; the renderer's y runs down
    float alpha = 1;        // product of the canvas groups above
    gfx::Vec2 ToRenderer(Vector3 world) const { return {world.x, screenHeight - world.y}; }
};

// Where a graphic is, as a canvas's walk finds it: its rectangle's size and its scale (as LossyScale gives it).
struct UiPlacement {
    Vector2 size;
    Vector3 lossyScale{1, 1, 1};
};

// Something a canvas draws and the pointer can hit.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;
    // Selectable transitions multiply this in, apart from `color`.
    void SetTint(Color tint) { tint_ = tint; }
    Color Tint() const { return tint_; }
    Color DrawColor(const UiDrawContext& ctx) const;

    virtual void DrawUi(UiDrawContext& ctx) = 0;
    // A screen point over the graphic.
    virtual bool Hit(Vector2 screenPoint) const;

    // The four corners in renderer pixels: top-left, top-right, bottom-right, bottom-left.
    void RendererCorners(const UiDrawContext& ctx, gfx::Vec2 out[4]) const;
    // The part of its rectangle it draws in, in fractions of the rectangle from the top-left corner (beyond 0..1
    // where it draws outside it), or none when it cannot tell. A canvas skips a graphic whose part misses its clip.
    virtual std::optional<gfx::RectF> DrawnArea(const UiPlacement& at);

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    Color tint_ = Color::White();
};

gfx::Rgba ToRgba(Color c);

} // namespace engine
