/*
 * Draws through an SDL_Renderer and keeps one SDL texture for each engine texture it has shown,
 * keyed by texture id. A subclass calls Attach before drawing and Detach before freeing its
 * target. Both draw paths get their texture from Upload, which sends pixels again only when the
 * texture's version has moved. Being a registered Texture user, it hears of a texture's end
 * through ForgetTexture and frees the matching upload.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

} // namespace

SdlRenderer::~SdlRenderer() { Detach(); }

void SdlRenderer::Attach(SDL_Renderer* renderer) {
    renderer_ = renderer;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Texture::AddUser(this);
}

// Does nothing once detached, so the destructor may follow a subclass's own call. The uploads go
// first because SDL_DestroyRenderer frees the renderer's textures, and their pointers would be
// dead afterwards.
void SdlRenderer::Detach() {
    if (!renderer_) {
        return;
    }
    Texture::RemoveUser(this);
    for (auto& [id, up] : uploads_) {
        SDL_DestroyTexture(up.texture);
    }
    uploads_.clear();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void SdlRenderer::ForgetTexture(uint64_t id) {
    auto it = uploads_.find(id);
    if (it != uploads_.end()) {
        SDL_DestroyTexture(it->second.texture);
        uploads_.erase(it);
    }
}

SDL_Texture* SdlRenderer::Upload(const Texture& t) {
    // Creates an empty entry for a texture not seen before; it is erased again below if SDL cannot
    // make the texture, so the next draw tries afresh.
    auto& up = uploads_[t.Id()];
    if (up.texture && up.version == t.Version()) {
        return up.texture;
    }
    if (!up.texture) {
        up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.Width(),
                                       t.Height());
        if (!up.texture) {
            uploads_.erase(t.Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_UpdateTexture(up.texture, nullptr, t.Surface()->pixels, t.Surface()->pitch);
    up.version = t.Version();
    return up.texture;
}

void SdlRenderer::BeginFrame(gfx::Rgba c) {
    drawCalls_ = 0;
    // Lifts a clip left over from the previous frame, which would otherwise cut this one.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderer::DrawGeometry(const Texture* texture, const gfx::Vertex* v, int n, const int* indices, int ni) {
    if (n <= 0) {
        return;
    }
    SDL_Texture* tex = texture ? Upload(*texture) : nullptr;
    // A texture that cannot be uploaded draws nothing, rather than a flat coloured shape.
    if (texture && !tex) {
        return;
    }
    vertexBytes_.resize(sizeof(SDL_Vertex) * static_cast<size_t>(n));
    auto* out = reinterpret_cast<SDL_Vertex*>(vertexBytes_.data());
    for (int i = 0; i < n; ++i) {
        out[i].position = {v[i].pos.x, v[i].pos.y};
        out[i].color = {ToByte(v[i].color.r), ToByte(v[i].color.g), ToByte(v[i].color.b), ToByte(v[i].color.a)};
        out[i].tex_coord = {v[i].uv.x, v[i].uv.y};
    }
    // Without indices SDL takes the vertices three by three, so the index count must be 0.
    SDL_RenderGeometry(renderer_, tex, out, n, indices, indices ? ni : 0);
    ++drawCalls_;
}

void SdlRenderer::DrawQuad(const Texture* texture, const gfx::Vec2 c[4], const gfx::RectF& uv, gfx::Rgba color) {
    // True only for an upright, unmirrored rectangle; rotated, skewed or flipped quads fail it and
    // go to the triangle path.
    const bool aligned = c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x &&
                         c[1].x > c[0].x && c[3].y > c[0].y;
    SDL_Texture* tex = texture ? Upload(*texture) : nullptr;
    if (!aligned || (texture && !tex) || uv.w <= 0 || uv.h <= 0) {
        Renderer::DrawQuad(texture, c, uv, color);
        return;
    }
    const SDL_FRect dst{c[0].x, c[0].y, c[1].x - c[0].x, c[3].y - c[0].y};
    // Counted only here because the fallback above is counted in DrawGeometry.
    ++drawCalls_;
    if (!tex) {
        SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    // Back from normalised coordinates to texels; rounding stops a product such as 63.9999 from
    // losing a texel.
    const SDL_Rect src{static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround(uv.y * th)),
                       static_cast<int>(std::lround(uv.w * tw)), static_cast<int>(std::lround(uv.h * th))};
    // SDL keeps both mods on the texture between draws, so each copy has to set them.
    SDL_SetTextureColorMod(tex, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(tex, ToByte(color.a));
    SDL_RenderCopyF(renderer_, tex, &src, &dst);
}

void SdlRenderer::SetClip(const gfx::RectI* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r{clip->x, clip->y, std::max(0, clip->w), std::max(0, clip->h)};
    SDL_RenderSetClipRect(renderer_, &r);
}

bool SdlRenderer::ReadPixels(std::vector<uint32_t>& rgba) {
    rgba.resize(static_cast<size_t>(Width()) * Height());
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), Width() * 4) == 0;
}

} // namespace engine
