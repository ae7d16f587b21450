/*
 * Shows a tier picture and, over it, a picture for one item. Each loader builds a sprite name,
 * waits for the asset and checks that the badge still lives before it writes to the image.
 * SetActive sets the lit or faded look and does not wait for the loads.
 */
#include "lobby/achievements/AchievementBadge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/assets/PackAddressResolver.h"

#include <algorithm>
#include <cctype>

namespace lobby {

namespace {

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

engine::Task<void> AchievementBadge::LoadTierSpriteAsync(int tier) {
    const std::string name = "badges_tier" + std::to_string(tier);
    engine::Ref<AchievementBadge> self(this);
    auto sprite = co_await AssetLoader::LoadIconAsync(name, std::string(PackAddressResolver::BADGE_ICONS_CATEGORY));
    if (!sprite) {
        engine::Log::Warning("[AchievementBadge] Tier sprite not found: " + name);
        co_return;
    }
    // The badge can be destroyed during the wait, so self is tested before the member is read.
    if (engine::Image* image = self ? tierImage.Get() : nullptr) {
        image->sprite = sprite;
    }
}

engine::Task<void> AchievementBadge::LoadIconSpriteAsync(std::string itemId) {
    if (!iconImage || itemId.empty()) {
        co_return;
    }
    const std::string name = "badges_texts_" + itemId;
    engine::Ref<AchievementBadge> self(this);
    // Looked up in lower case: item "Gold7" asks for badges_texts_gold7, while the warning below
    // keeps the capital.
    auto sprite =
        co_await AssetLoader::LoadIconAsync(Lower(name), std::string(PackAddressResolver::BADGE_ICONS_CATEGORY));
    if (!sprite) {
        engine::Log::Warning("[AchievementBadge] Icon sprite not found: " + name);
        co_return;
    }
    if (engine::Image* image = self ? iconImage.Get() : nullptr) {
        image->sprite = sprite;
    }
}

void AchievementBadge::SetActive(bool isActive, float fadedAlpha) {
    // Fading changes only the alpha, so the tint stays; the item picture is switched off with its
    // whole object.
    if (engine::Image* image = tierImage.Get()) {
        image->color.a = isActive ? 1.0f : fadedAlpha;
    }
    if (engine::Image* image = iconImage.Get()) {
        image->GetGameObject()->SetActive(isActive);
    }
}

} // namespace lobby
