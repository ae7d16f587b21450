#pragma once
#include "engine/render/Sprite.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// Named sprites cut from one texture.
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name = {}) : name_(std::move(name)) {}
    void Add(SpritePtr sprite);
    // None when the atlas has no sprite of that name.
    SpritePtr GetSprite(const std::string& name) const;
    size_t Count() const { return sprites_.size(); }
    std::vector<std::string> Names() const;
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::map<std::string, SpritePtr> sprites_;
};

} // namespace engine
