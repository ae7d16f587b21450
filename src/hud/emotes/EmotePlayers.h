#pragma once

#include "foundation/pooling/ItemPoolSO.h"

#include "engine/core/Component.h"
#include "engine/task/Routine.h"

#include <string>

namespace engine {
class Image;
class SpriteRenderer;
} // namespace engine

namespace hud {

// What the emote players hold for as long as they show an emote, and how they clear it before going back to their
// pool: the frame loop stops, the shown sprite goes, the picture hides and the pack atlas loaded through the asset
// loader is given back.
class EmoteImagePlayer : public engine::Cloneable<EmoteImagePlayer> {
public:
    engine::Ref<engine::Image> image;
    // The address of the pack atlas being shown (loaded through AssetLoader), or empty.
    std::string packId;
    engine::RoutineHandle frameLoop;

    void Reset();
};

// The same on a sprite renderer, for the match.
class EmoteSpritePlayer : public engine::Cloneable<EmoteSpritePlayer> {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::string packId;
    engine::RoutineHandle frameLoop;

    void Reset();
};

} // namespace hud

namespace Kavo::UI::Scroll {

// {"class": "EmoteImagePlayerFactorySO", "loopItem": template key}
class EmoteImagePlayerFactorySO : public Kavo::Factory::TemplateFactorySO<hud::EmoteImagePlayer> {};
class EmoteSpritePlayerFactorySO : public Kavo::Factory::TemplateFactorySO<hud::EmoteSpritePlayer> {};

// {"class": "EmoteImagePlayerItemPoolSO", "factory": factory key}; a player is cleared before it goes back.
class EmoteImagePlayerItemPoolSO : public ItemPoolSO<hud::EmoteImagePlayer, EmoteImagePlayerFactorySO> {
public:
    void Return(engine::Ref<hud::EmoteImagePlayer> member) override;
    using ItemPoolSO::Return;
};

class EmoteSpritePlayerItemPoolSO : public ItemPoolSO<hud::EmoteSpritePlayer, EmoteSpritePlayerFactorySO> {
public:
    void Return(engine::Ref<hud::EmoteSpritePlayer> member) override;
    using ItemPoolSO::Return;
};

} // namespace Kavo::UI::Scroll

namespace hud {
// Makes the emote players and their pools known to templates and the catalogue (once).
void RegisterEmoteContentTypes();
} // namespace hud
