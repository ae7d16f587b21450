#pragma once

#include "engine/render/Texture.h"

namespace engine {
class RectTransform;
}

namespace foundation {

// Edge offsets of a rectangle, and a texture copy at most 256 pixels high.
class RectTransformExtensions {
public:
    static void SetLeft(engine::RectTransform* rt, float left);
    static void SetRight(engine::RectTransform* rt, float right);
    static void SetTop(engine::RectTransform* rt, float top);
    static void SetBottom(engine::RectTransform* rt, float bottom);
    // Height min(source height, 256), width in proportion (truncated), drawn with linear filtering.
    static engine::TexturePtr DuplicateTextureTo256(const engine::TexturePtr& source);
};

} // namespace foundation
