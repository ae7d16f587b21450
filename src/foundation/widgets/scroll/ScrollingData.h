#pragma once

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Scroll {

// Drag and snap bookkeeping a scroll-snap list shares with its calculator.
struct ScrollingData {
    bool isLerping = false;
    float lerpStartTime = 0;
    engine::Vector2 releasedPosition{};
    engine::Vector2 targetPosition{};
    engine::Vector2 startDragPos{};

    ScrollingData() = default;
    // Starts a drag: where the content is now.
    explicit ScrollingData(const engine::RectTransform* content)
        : startDragPos(content ? content->AnchoredPosition() : engine::Vector2{}) {}
};

} // namespace Scroll
