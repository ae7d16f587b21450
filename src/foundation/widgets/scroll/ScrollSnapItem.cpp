/*
 * Measures a list item and passes its closeness value to whichever fades are set.
 */
#include "foundation/widgets/scroll/ScrollSnapItem.h"

#include "engine/ui/Image.h"

namespace Scroll {

engine::Vector2 ScrollSnapItem::Size() {
    // Looked up on first use, then kept; without a rectangle the size is zero.
    if (!rect_) {
        rect_ = dynamic_cast<engine::RectTransform*>(GetTransform());
    }
    return rect_ ? rect_->Size() * sizeMultiplier : engine::Vector2{};
}

void ScrollSnapItem::Adapt(float lerpValue) {
    if (fadeSO) {
        fadeSO->LerpFade(GetTransform(), lerpValue);
    }
    if (imagefadeSO) {
        imagefadeSO->LerpFade(GetComponent<engine::Image>(), lerpValue);
    }
}

} // namespace Scroll
