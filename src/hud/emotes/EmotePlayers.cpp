/*
 * Strips pooled emote players of what they showed before they are stored again, and registers them
 * together with their factories and pools. A pool's Return runs the player's Reset, which stops
 * the frames, gives the atlas back and hides the picture, and only then passes the player to the
 * base pool. In content data a pool names its factory and the factory names its template key, so
 * the registration covers the whole chain.
 */
#include "hud/emotes/EmotePlayers.h"

#include "foundation/assets/AssetLoader.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/DataAsset.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldRenderers.h"

namespace hud {
namespace {

// The loop stops before the atlas is released, so no further frame is taken from a released atlas.
// Emptying packId marks the atlas as given back, so a second Reset does not release it twice.
template <class P> void Clear(P& player) {
    player.StopRoutine(player.frameLoop);
    player.frameLoop = {};
    if (!player.packId.empty()) {
        AssetLoader::ReleaseAsset(player.packId);
        player.packId.clear();
    }
}

} // namespace

void EmoteImagePlayer::Reset() {
    Clear(*this);
    if (engine::Image* i = image.Get()) {
        i->sprite = nullptr;
        i->SetEnabled(false);
    }
}

void EmoteSpritePlayer::Reset() {
    Clear(*this);
    if (engine::SpriteRenderer* r = spriteRenderer.Get()) {
        r->sprite = nullptr;
        r->SetEnabled(false);
    }
}

void RegisterEmoteContentTypes() {
    // The static's initializer runs on the first call only, so later calls register nothing twice.
    static const bool once = [] {
        using namespace Kavo::UI::Scroll;
        auto& components = engine::ComponentRegistry::Shared();
        components.Register<EmoteImagePlayer>("EmoteImagePlayer").Field("image", &EmoteImagePlayer::image);
        components.Register<EmoteSpritePlayer>("EmoteSpritePlayer")
            .Field("spriteRenderer", &EmoteSpritePlayer::spriteRenderer);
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

// Reset has to come first: once the base has the player, it may be lent out again. An empty
// reference skips the reset and still goes to the base.
void EmoteImagePlayerItemPoolSO::Return(engine::Ref<hud::EmoteImagePlayer> member) {
    if (hud::EmoteImagePlayer* p = member.Get()) {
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
