#pragma once

#include "engine/core/Math.h"
#include "foundation/widgets/scroll/fades/FadeSO.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
}

namespace Scroll {

// A colour fade of an item's image.
class ImageFadeColor : public FadeSO<engine::Image, engine::Color> {
public:
    enum class Limitations { R = 0, G = 1, B = 2, A = 3 };
};

// Blends the image's colour from `_fadeOutColor` to `_activeColor` on all four channels.
class ImageFadeColorSO : public ImageFadeColor {
public:
    engine::Color _fadeOutColor{1, 1, 1, 1};
    engine::Color _activeColor{1, 1, 1, 1};
    engine::Color fadeOutItem{1, 1, 1, 1};
    engine::Color activeItem{1, 1, 1, 1};

    engine::Color From() const override { return _fadeOutColor; }
    engine::Color To() const override { return _activeColor; }
    void Fade(engine::Image* image, float t) override;
};

// The image fades of one item, applied in order.
class ImageFadeSO : public engine::DataAsset {
public:
    std::vector<std::shared_ptr<ImageFadeColor>> fadeSOs;
    void LerpFade(engine::Image* image, float lerpValue);
};

} // namespace Scroll
