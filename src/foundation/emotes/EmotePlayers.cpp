/*
 * Plays emotes as timed sprite sequences and shares their atlases between players by counting
 * holders per pack key. PlayAsync loads the atlas if the pack changed, takes a hold on it, looks
 * up the frames and starts FrameRoutine, which hands sprites to the renderer-specific subclass.
 * Clear reverses all of this and also runs on destruction and before a player returns to its pool.
 * Each player has at most one hold, named by `_loadedEmoteId`, and each Hold must be matched by
 * one Let. The rest registers players, factories and pools by name for content.
 */
#include "foundation/emotes/EmotePlayers.h"

#include "foundation/assets/AssetLoader.h"

#include "base/StaticResets.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldRenderers.h"

#include <algorithm>
#include <map>

namespace hud {

namespace {
// Built on first use, so it doesn't depend on the order in which static objects are initialised.
std::map<std::string, int>& HolderCounts() {
    static std::map<std::string, int> counts;
    return counts;
}
} // namespace

void EmoteAtlasHolders::Hold(const std::string& key) { ++HolderCounts()[key]; }

// With two players on a pack the count goes from 2 to 1 and the atlas stays; the second Let
// reaches 0, drops the entry and releases the asset. A key nobody holds is ignored, so it can't
// trigger a release.
void EmoteAtlasHolders::Let(const std::string& key) {
    auto& counts = HolderCounts();
    auto it = counts.find(key);
    if (it == counts.end()) {
        return;
    }
    if (--it->second <= 0) {
        counts.erase(it);
        AssetLoader::ReleaseAsset(key);
    }
}

int EmoteAtlasHolders::Holders(const std::string& key) {
    // Uses find rather than operator[], so asking about an unknown key adds no entry.
    auto it = HolderCounts().find(key);
    return it != HolderCounts().end() ? it->second : 0;
}

// Forgets the counts without releasing any asset through the loader.
void EmoteAtlasHolders::Reset() { HolderCounts().clear(); }

// Copies the settings only. The copy starts without atlas, frames or pack key; with a copied key
// it would later let go of a hold it never took.
template <class T>
EmotePlayerBase<T>::EmotePlayerBase(const EmotePlayerBase& other)
    : engine::Behaviour(other), framesPerSecond(other.framesPerSecond), loop(other.loop),
      frameCount(other.frameCount), spriteNamePattern(other.spriteNamePattern), targetRenderer(other.targetRenderer) {}

template <class T>
engine::Task<void> EmotePlayerBase<T>::PlayAsync(std::string emotePackId, std::string emoteId) {
    const std::string type = TypeName();
    if (!targetRenderer) {
        engine::Log::Warning("[" + type + "] targetRenderer is not assigned.");
        co_return;
    }
    if (emotePackId.empty()) {
        engine::Log::Warning("[" + type + "] emotePackId is null or empty.");
        co_return;
    }
    // Refused calls return before this point, so they leave a running emote and a pending load
    // untouched. From here on, an earlier load still in flight is outdated.
    const int generation = ++generation_;
    // Another emote of the same pack skips the load and keeps the existing hold.
    if (!_atlas || _loadedEmoteId != emotePackId) {
        engine::Ref<engine::Behaviour> self(this);
        auto atlas = co_await AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(emotePackId);
        // `self` must be tested first, because reading `generation_` needs a live player.
        if (!self || generation != generation_) {
            co_return; // cleared, destroyed or started again meanwhile
        }
        // The earlier pack's atlas goes once this player no longer shows it.
        if (!_loadedEmoteId.empty()) {
            EmoteAtlasHolders::Let(_loadedEmoteId);
            _loadedEmoteId.clear();
        }
        _atlas = atlas;
        // The key is set and the hold taken only for an atlas that arrived, so a non-empty key
        // always stands for exactly one hold.
        if (_atlas) {
            _loadedEmoteId = emotePackId;
            EmoteAtlasHolders::Hold(emotePackId);
        }
    }
    if (!_atlas) {
        engine::Log::Warning("[" + type + "] Failed to load emote atlas: " + emotePackId);
        co_return;
    }
    // A negative frame count becomes an empty list, which makes FrameRoutine end at once.
    _frames.assign(static_cast<size_t>(std::max(frameCount, 0)), nullptr);
    for (int i = 0; i < frameCount; ++i) {
        // With the default pattern, pack "p", emote "e" and frame 3 give "p_e_3".
        const std::string name = engine::Format(spriteNamePattern, emotePackId, emoteId, std::to_string(i));
        _frames[i] = _atlas->GetSprite(name);
        if (!_frames[i]) {
            engine::Log::Warning("[" + type + "] Sprite not found in atlas '" + _loadedEmoteId + "': " + name);
        }
    }
    // Nothing waits between refilling `_frames` and this stop, so the old routine can't resume
    // with an index meant for the previous list.
    Stop();
    SetRendererEnabled(true);
    _playRoutine = StartRoutine(FrameRoutine());
}

template <class T> engine::Routine EmotePlayerBase<T>::FrameRoutine() {
    if (_frames.empty()) {
        co_return;
    }
    // 12 frames per second gives about 0.083 s per frame. The lower bound avoids dividing by zero:
    // a rate of 0 holds each frame for about 10000 s.
    const float interval = 1.0f / std::max(framesPerSecond, 0.0001f);
    for (size_t index = 0;;) {
        // A missing sprite keeps its time slot, with the previous picture staying on screen.
        if (_frames[index]) {
            SetSprite(_frames[index]);
        }
        co_await engine::WaitForSeconds(interval);
        // Checked after the wait, so the last frame gets its full interval too. With 16 frames the
        // index goes from 15 to 16 and wraps to 0; without looping the routine ends and the last
        // sprite stays.
        if (++index >= _frames.size()) {
            if (!loop) {
                co_return;
            }
            index = 0;
        }
    }
}

template <class T> void EmotePlayerBase<T>::Stop() {
    StopRoutine(_playRoutine);
    _playRoutine = {};
}

template <class T> void EmotePlayerBase<T>::Clear() {
    // Outdates a pending load, which would otherwise start playing on a cleared player.
    ++generation_;
    Stop();
    if (targetRenderer) {
        ClearSprite();
        SetRendererEnabled(false);
    }
    _frames.clear();
    // The emptied key makes a repeated Clear, such as one on pool return and one on destruction,
    // let go only once.
    if (!_loadedEmoteId.empty()) {
        EmoteAtlasHolders::Let(_loadedEmoteId);
        _atlas.reset();
        _loadedEmoteId.clear();
    }
}

// The template bodies live in this source file, so a player for another renderer type needs its
// own instantiation here.
template class EmotePlayerBase<engine::Image>;
template class EmotePlayerBase<engine::SpriteRenderer>;

void EmoteImagePlayer::SetSprite(engine::SpritePtr sprite) {
    if (engine::Image* i = targetRenderer.Get()) {
        // Read before the move below empties `sprite`. A null sprite leaves the enabled state as
        // it is.
        const bool show = sprite != nullptr;
        i->sprite = std::move(sprite);
        if (show) {
            i->SetEnabled(true);
        }
    }
}
void EmoteImagePlayer::ClearSprite() {
    if (engine::Image* i = targetRenderer.Get()) {
        i->sprite = nullptr;
    }
}
void EmoteImagePlayer::SetRendererEnabled(bool enabled) {
    if (engine::Image* i = targetRenderer.Get()) {
        i->SetEnabled(enabled);
    }
}

void EmoteSpritePlayer::SetSprite(engine::SpritePtr sprite) {
    if (engine::SpriteRenderer* r = targetRenderer.Get()) {
        r->sprite = std::move(sprite);
    }
}
void EmoteSpritePlayer::ClearSprite() {
    if (engine::SpriteRenderer* r = targetRenderer.Get()) {
        r->sprite = nullptr;
    }
}
void EmoteSpritePlayer::SetRendererEnabled(bool enabled) {
    if (engine::SpriteRenderer* r = targetRenderer.Get()) {
        r->SetEnabled(enabled);
    }
}


void RegisterEmoteContentTypes() {
    // The static initialiser runs the registration on the first call only; later calls do nothing.
    static const bool once = [] {
        using namespace Kavo::UI::Scroll;
        auto& components = engine::ComponentRegistry::Shared();
        auto image = components.Register<EmoteImagePlayer>("EmoteImagePlayer");
        image.Field("framesPerSecond", &EmoteImagePlayer::framesPerSecond)
            .Field("loop", &EmoteImagePlayer::loop)
            .Field("frameCount", &EmoteImagePlayer::frameCount)
            .Field("spriteNamePattern", &EmoteImagePlayer::spriteNamePattern)
            .Field("targetRenderer", &EmoteImagePlayer::targetRenderer);
        auto sprite = components.Register<EmoteSpritePlayer>("EmoteSpritePlayer");
        sprite.Field("framesPerSecond", &EmoteSpritePlayer::framesPerSecond)
            .Field("loop", &EmoteSpritePlayer::loop)
            .Field("frameCount", &EmoteSpritePlayer::frameCount)
            .Field("spriteNamePattern", &EmoteSpritePlayer::spriteNamePattern)
            .Field("targetRenderer", &EmoteSpritePlayer::targetRenderer);
        auto& assets = engine::DataAssetRegistry::Shared();
        assets.Register<EmoteImagePlayerFactorySO>("EmoteImagePlayerFactorySO")
            .Setter<Kavo::Factory::TemplateKey>("loopItem", [](EmoteImagePlayerFactorySO& f, Kavo::Factory::TemplateKey t) {
                f.SetTemplate(std::move(t));
            });
        assets.Register<EmoteSpritePlayerFactorySO>("EmoteSpritePlayerFactorySO")
            .Setter<Kavo::Factory::TemplateKey>("loopItem", [](EmoteSpritePlayerFactorySO& f, Kavo::Factory::TemplateKey t) {
                f.SetTemplate(std::move(t));
            });
        assets.Register<EmoteImagePlayerItemPoolSO>("EmoteImagePlayerItemPoolSO")
            .Setter<std::shared_ptr<EmoteImagePlayerFactorySO>>(
                "factory", [](EmoteImagePlayerItemPoolSO& p, std::shared_ptr<EmoteImagePlayerFactorySO> f) { p.SetFactory(f); });
        assets.Register<EmoteSpritePlayerItemPoolSO>("EmoteSpritePlayerItemPoolSO")
            .Setter<std::shared_ptr<EmoteSpritePlayerFactorySO>>(
                "factory", [](EmoteSpritePlayerItemPoolSO& p, std::shared_ptr<EmoteSpritePlayerFactorySO> f) { p.SetFactory(f); });
        return true;
    }();
    (void)once;
}

} // namespace hud

namespace Kavo::UI::Scroll {

void EmoteImagePlayerItemPoolSO::Return(engine::Ref<hud::EmoteImagePlayer> member) {
    if (hud::EmoteImagePlayer* p = member.Get()) {
        // Must precede the base call, which takes `member` by move. A pooled player therefore
        // keeps no hold on an atlas.
        p->Reset();
    }
    ItemPoolSO::Return(std::move(member));
}

void EmoteSpritePlayerItemPoolSO::Return(engine::Ref<hud::EmoteSpritePlayer> member) {
    if (hud::EmoteSpritePlayer* p = member.Get()) {
        p->Reset();
    }
    ItemPoolSO::Return(std::move(member));
}

} // namespace Kavo::UI::Scroll

namespace {
// Its initialiser registers the reset during static initialisation; the value itself isn't read
// here.
const bool resetAfterEachTest = base::StaticResets::Add("EmoteAtlasHolders", &hud::EmoteAtlasHolders::Reset);
}
