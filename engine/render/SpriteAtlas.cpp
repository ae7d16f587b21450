/*
 * Looks sprites up by name in an ordered map, so Names comes out sorted.
 */
#include "engine/render/SpriteAtlas.h"

namespace engine {

void SpriteAtlas::Add(SpritePtr sprite) {
    if (sprite) {
        // Read before the move empties `sprite`; a later sprite of the same name replaces the
        // earlier one.
        std::string key = sprite->Name();
        sprites_[key] = std::move(sprite);
    }
}

SpritePtr SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (const auto& [k, v] : sprites_) {
        names.push_back(k);
    }
    return names;
}

} // namespace engine
