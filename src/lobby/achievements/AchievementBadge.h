#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

#include <string>

namespace engine {
class Image;
}

namespace lobby {

// One tier mark of an achievement card: the tier's art and, when lit, the achievement's own art over it.
class AchievementBadge : public engine::Behaviour {
public:
    engine::Ref<engine::Image> tierImage;
    engine::Ref<engine::Image> iconImage;

    engine::Task<void> LoadTierSpriteAsync(int tier);
    engine::Task<void> LoadIconSpriteAsync(std::string itemId);
    void SetActive(bool isActive, float fadedAlpha);
};

} // namespace lobby
