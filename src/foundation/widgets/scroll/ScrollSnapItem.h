#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "foundation/widgets/scroll/fades/ImageFadeColorSO.h"
#include "foundation/widgets/scroll/fades/TransformFadeSO.h"

#include <memory>
#include <string>

namespace Scroll {

// One item of a scroll-snap list: restyles itself each frame from its closeness to the centre mark.
class ScrollSnapItem : public engine::Cloneable<ScrollSnapItem, engine::Behaviour> {
public:
    std::string data;
    std::shared_ptr<TransformFadeSO> fadeSO;
    std::shared_ptr<ImageFadeSO> imagefadeSO;
    float sizeMultiplier = 1;

    void Init(std::string value) { data = std::move(value); }
    engine::Vector2 Size();
    void Adapt(float lerpValue);

private:
    engine::Ref<engine::RectTransform> rect_;
};

} // namespace Scroll
