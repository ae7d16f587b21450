/*
 * Colours images by a closeness value: a fade blends between its two colours, and a set runs its
 * fades in turn with the same value.
 */
#include "foundation/widgets/scroll/fades/ImageFadeColorSO.h"

#include "engine/ui/Image.h"

namespace Scroll {

void ImageFadeColorSO::Fade(engine::Image* image, float t) {
    fadeOutItem = From();
    activeItem = To();
    if (!image) {
        return;
    }
    // Clamped, so a value of 1.5 gives the active colour, not one beyond it.
    const float k = engine::Mathf::Clamp01(t);
    image->color = {fadeOutItem.r + (activeItem.r - fadeOutItem.r) * k, fadeOutItem.g + (activeItem.g - fadeOutItem.g) * k,
                    fadeOutItem.b + (activeItem.b - fadeOutItem.b) * k, fadeOutItem.a + (activeItem.a - fadeOutItem.a) * k};
}

void ImageFadeSO::LerpFade(engine::Image* image, float lerpValue) {
    for (const auto& fade : fadeSOs) {
        if (fade) {
            fade->Fade(image, lerpValue);
        }
    }
}

} // namespace Scroll
