#pragma once
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

// A sprite (or a flat colour without one) stretched over the rectangle, optionally filled only in part.
class Image : public Cloneable<Image, Graphic> {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    SpritePtr sprite;
    std::shared_ptr<Material> material; // a grey-scale material turns the picture grey
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetNativeSize();
    void DrawUi(UiDrawContext& ctx) override;
};

// A texture over the rectangle (a render-target preview).
class RawImage : public Cloneable<RawImage, Graphic> {
public:
    TexturePtr texture;
    void DrawUi(UiDrawContext& ctx) override;
};

} // namespace engine
