/*
 * Sets single edges of a rectangle by rewriting one component of its offsets and keeping the
 * other, and makes reduced copies of textures through SDL surfaces.
 */
#include "foundation/widgets/RectTransformExtensions.h"

#include "engine/ui/RectTransform.h"

#include <SDL.h>

#include <algorithm>

namespace foundation {

void RectTransformExtensions::SetLeft(engine::RectTransform* rt, float left) {
    rt->SetOffsetMin({left, rt->OffsetMin().y});
}

void RectTransformExtensions::SetRight(engine::RectTransform* rt, float right) {
    // The upper offsets point outward from the anchor, so an inset is stored negated: 20 from the
    // right becomes -20. SetTop does the same.
    rt->SetOffsetMax({-right, rt->OffsetMax().y});
}

void RectTransformExtensions::SetTop(engine::RectTransform* rt, float top) {
    rt->SetOffsetMax({rt->OffsetMax().x, -top});
}

void RectTransformExtensions::SetBottom(engine::RectTransform* rt, float bottom) {
    rt->SetOffsetMin({rt->OffsetMin().x, bottom});
}

engine::TexturePtr RectTransformExtensions::DuplicateTextureTo256(const engine::TexturePtr& source) {
    if (!source || source->Width() <= 0 || source->Height() <= 0) {
        return nullptr;
    }
    const int height = std::min(source->Height(), 256);
    // A 1024 by 512 source gives 2 * 256 = 512 wide and 256 high; one 100 high keeps its size.
    const int width = static_cast<int>(static_cast<float>(source->Width()) / source->Height() * height);
    // The stand-in for the temporary render target: a surface of the new size, read back as a texture.
    SDL_Surface* from = source->Surface();
    // A very narrow source can truncate to width 0 (1 by 1000 gives 0.256), so at least one pixel
    // is kept.
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), height, 32, from->format->format);
    if (!to) {
        return nullptr;
    }
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(from, &mode);
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE); // a copy, not a blend onto nothing
    if (from->w == to->w && from->h == to->h) {
        SDL_BlitSurface(from, nullptr, to, nullptr);
    } else if (SDL_SoftStretchLinear(from, nullptr, to, nullptr) != 0) {
        // Fallback for when the linear stretch refuses the surfaces, as it does for formats that
        // are not 32 bits.
        SDL_BlitScaled(from, nullptr, to, nullptr);
    }
    // The surface belongs to the source texture, so its blend mode is put back for later drawing.
    SDL_SetSurfaceBlendMode(from, mode);
    return engine::Texture::FromSurface(to, source->Name());
}

} // namespace foundation
