#pragma once

#include "foundation/pooling/ItemPoolSO.h"

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/task/Routine.h"
#include "engine/task/Task.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class SpriteAtlas;
class SpriteRenderer;
} // namespace engine

namespace hud {

// Who holds which emote atlas: the loader keeps one handle per address for everyone, so an atlas is given back to
// it only when its last holder lets go.
class EmoteAtlasHolders {
public:
    static void Hold(const std::string& key);
    static void Let(const std::string& key);
    static int Holders(const std::string& key);
    static void Reset();
};

// Plays one emote: the frames "{pack}_{emote}_{frame}" of the pack's atlas (addressed by the pack key) at a fixed
// rate, once or in a loop, on a target renderer.
template <class T>
class EmotePlayerBase : public engine::Behaviour {
public:
    float framesPerSecond = 12;
    bool loop = true;
    int frameCount = 16;
    std::string spriteNamePattern = "{0}_{1}_{2}";
    engine::Ref<T> targetRenderer;

    // Completes when playback has started (or was refused), not when it ends.
    engine::Task<void> PlayAsync(std::string emotePackId, std::string emoteId);
    void Stop();
    // Ends playback, empties and hides the renderer, drops the frames and lets go of the pack's atlas.
    void Clear();

    bool IsPlaying() const { return _playRoutine.IsRunning(); }
    int FrameCount() const { return frameCount; }
    float FramesPerSecond() const { return framesPerSecond; }
    T* Renderer() const { return targetRenderer.Get(); }
    void SetRenderer(T* renderer) { targetRenderer = renderer; }
    const std::string& LoadedEmoteId() const { return _loadedEmoteId; }
    const std::vector<engine::SpritePtr>& Frames() const { return _frames; }

    virtual void SetSprite(engine::SpritePtr sprite) = 0;
    virtual void ClearSprite() = 0;
    virtual void SetRendererEnabled(bool enabled) = 0;

protected:
    EmotePlayerBase() = default;
    EmotePlayerBase(const EmotePlayerBase& other);
    void OnDestroy() override { Clear(); }
    virtual const char* TypeName() const = 0;

private:
    engine::Routine FrameRoutine();

    std::shared_ptr<engine::SpriteAtlas> _atlas;
    std::string _loadedEmoteId;
    std::vector<engine::SpritePtr> _frames;
    engine::RoutineHandle _playRoutine;
    // Bumped by every start and clear, so a load that finishes late does not play over them.
    int generation_ = 0;
};

// Frames into a UI image (pack previews).
class EmoteImagePlayer : public engine::Cloneable<EmoteImagePlayer, EmotePlayerBase<engine::Image>> {
public:
    void SetSprite(engine::SpritePtr sprite) override;
    void ClearSprite() override;
    void SetRendererEnabled(bool enabled) override;
    void Reset() { Clear(); }

protected:
    const char* TypeName() const override { return "EmoteImagePlayer"; }
};

// Frames into a world-space sprite renderer (emotes received during a match).
class EmoteSpritePlayer : public engine::Cloneable<EmoteSpritePlayer, EmotePlayerBase<engine::SpriteRenderer>> {
public:
    void SetSprite(engine::SpritePtr sprite) override;
    void ClearSprite() override;
    void SetRendererEnabled(bool enabled) override;
    void Reset() { Clear(); }

protected:
    const char* TypeName() const override { return "EmoteSpritePlayer"; }
};

class EmotePlayer final : public engine::Cloneable<EmotePlayer, EmoteSpritePlayer> {
protected:
    const char* TypeName() const override { return "EmotePlayer"; }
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
