/*
 * Describes a rectangle of a shared texture with its pivot and scale; copies made by WithPivot
 * share that texture.
 */
#include "engine/render/Sprite.h"

namespace engine {

Sprite::Sprite(TexturePtr texture, gfx::RectF region, gfx::Vec2 pivot, float pixelsPerUnit, std::string name)
    : texture_(std::move(texture)), region_(region), pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.f), name_(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::FromTexture(TexturePtr texture, gfx::Vec2 pivot, float pixelsPerUnit) {
    if (!texture) {
        return nullptr;
    }
    gfx::RectF r{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    // Copied before the texture pointer is moved away below.
    std::string name = texture->Name();
    return std::make_shared<Sprite>(std::move(texture), r, pivot, pixelsPerUnit, std::move(name));
}

std::shared_ptr<Sprite> Sprite::WithPivot(gfx::Vec2 pivot) const {
    return std::make_shared<Sprite>(texture_, region_, pivot, pixelsPerUnit_, name_);
}

gfx::RectF Sprite::UvRect() const {
    if (!texture_ || texture_->Width() == 0 || texture_->Height() == 0) {
        return {0, 0, 1, 1};
    }
    const float w = static_cast<float>(texture_->Width()), h = static_cast<float>(texture_->Height());
    // A 32 x 32 region at (64, 0) in a 256 x 128 texture gives {0.25, 0, 0.125, 0.25}.
    return {region_.x / w, region_.y / h, region_.w / w, region_.h / h};
}

} // namespace engine
