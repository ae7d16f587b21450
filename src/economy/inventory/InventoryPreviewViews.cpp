/*
 * Fills the preview objects: a sprite for avatars, frames and cues, a shot effect drawn into a
 * texture for cues, and pooled players or rows for emote and sentence packs. Show stores a copy of
 * the item, raises the view's show number and starts Load, which compares that number after its
 * waits before it touches the widgets. What a view borrows or builds is given back before the next
 * item's content appears and again when the view is destroyed. RegisterInventoryPreviewViews
 * connects the classes and their fields to the names used in templates.
 */
#include "economy/inventory/InventoryPreviewViews.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/content/HandleTasks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/assets/PackAddressResolver.h"
#include "foundation/currency/Economy.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/models/InventoryItemAPI.h"
#include "foundation/storage/LocalDBSentences.h"
#include "foundation/emotes/EmotePlayers.h"
#include "match/cueeffects/CueShotEffectRegistry.h"

#include <cmath>

namespace economy {
namespace {

// A picture whose sprite is missing is shown in an opaque random colour instead of staying empty.
void SetSpriteOrColour(engine::Image& image, engine::SpritePtr sprite, bool nativeSize) {
    // Assigned even when null, so the previous item's picture does not stay.
    image.sprite = sprite;
    if (!sprite) {
        image.color = engine::Random::ColorHSV(0, 1, 0, 1, 0, 1);
        image.color.a = 1;
        return;
    }
    // Takes away the random colour an earlier missing sprite may have left on the same image.
    image.color = engine::Color::White();
    if (nativeSize) {
        image.SetNativeSize();
    }
}

} // namespace

// Avatar and frame.

std::optional<std::string> InventoryPreviewAvatarView::PackAddress(const std::string& id) const {
    return PackAddressResolver::GetAvatarPackAddress(id);
}

// A frame differs from an avatar only in this address and in taking the sprite's native size; Show
// and Load are inherited and reach both through virtual calls.
std::optional<std::string> InventoryPreviewFrameView::PackAddress(const std::string& id) const {
    return PackAddressResolver::GetFramePackAddress(id);
}

void InventoryPreviewAvatarView::Show(const InventoryItemData* item) {
    // Raised for null as well, which drops a waiting load but leaves the picture as it is.
    ++shown_;
    if (!item) {
        return;
    }
    data = *item;
    Load().Forget();
}

engine::Task<void> InventoryPreviewAvatarView::Load() {
    const int shown = shown_;
    // Copied before the wait, since a later Show may replace data meanwhile.
    const std::string id = data->id;
    const std::optional<std::string> address = PackAddress(id);
    engine::Ref<InventoryPreviewAvatarView> self(this);
    std::shared_ptr<engine::SpriteAtlas> atlas;
    if (address) {
        atlas = co_await AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(*address);
    }
    // Without an address or atlas the image is left untouched. The random colour appears only when
    // the atlas loaded but has no sprite of this id.
    if (!self || shown != shown_ || !previewImage || !atlas) {
        co_return;
    }
    SetSpriteOrColour(*previewImage, atlas->GetSprite(id), NativeSize());
}

// Cue.

void InventoryPreviewCueView::Show(const InventoryItemData* item) {
    // A null item stops a waiting load, yet the present sprite and effect stay, because only Load,
    // OnDisable and OnDestroy release the effect.
    ++shown_;
    if (!item) {
        return;
    }
    data = *item;
    Load().Forget();
}

void InventoryPreviewCueView::Show(const Tavrin::Network::Api::InventoryItemAPI& cue) {
    InventoryItemData item;
    item.title = cue.name;
    item.id = cue.key;
    item.type = "Cue";
    item.price = Qarn::Economy::Economy::CreateCurrencyExchange(
        Qarn::Economy::Configuration::Load().GetCurrency(cue.currency), cue.price);
    item.tags = cue.tags;
    item.category = "INVENTORY_CUE";
    // A cue unknown to the registry keeps empty effect fields and is shown as a plain cue.
    if (const auto* def = match::CueShotEffectRegistry::GetByCueKey(cue.key)) {
        item.effectPackKey = def->effectPackKey;
        item.effectName = def->effectName;
        item.effectNameFa = def->effectNameFa;
    }
    // The local item may be passed by address because Show copies it before returning.
    Show(&item);
}

engine::Task<void> InventoryPreviewCueView::Load() {
    // Done before the first wait, so the old cue's effect does not play on while the new atlas
    // loads.
    ReleaseEffect();
    const int shown = shown_;
    const std::string id = data->id;
    engine::Ref<InventoryPreviewCueView> self(this);
    auto atlas = co_await AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(Address());
    if (!self || shown != shown_) {
        co_return;
    }
    if (previewImage) {
        // Unlike the avatar view, a missing atlas also ends in the random colour here.
        SetSpriteOrColour(*previewImage, atlas ? atlas->GetSprite(id) : nullptr, true);
    }
    EnsureStage();
    if (particlePreviewImage && _rt) {
        particlePreviewImage->texture = _rt->GetTexture();
        // 512 by 256 gives an aspect of 2. Resetting fittedFor_ forces a new fit even if the
        // parent's size has not changed.
        _rtAspectRatio = static_cast<float>(_rt->Width()) / static_cast<float>(_rt->Height());
        fittedFor_ = {-1, -1};
        FitParticleImage();
    }
    const auto* def = match::CueShotEffectRegistry::GetByCueKey(id);
    // A cue without an effect is finished here, with its sprite shown.
    if (!def || def->effectId.empty()) {
        co_return;
    }
    if (!_vfxSpawnPoint) {
        co_return;
    }
    auto handle = engine::ContentCatalogue::Shared().InstantiateAsync(def->effectId, _vfxSpawnPoint.Get());
    // Kept before the wait, so that ReleaseEffect can reach an effect that is still being built.
    _vfxHandle = handle;
    co_await engine::WhenDone(handle);
    if (!self || shown != shown_ || _vfxHandle != handle) {
        handle->Release(); // a newer cue took over while this effect was built
        co_return;
    }
    if (!handle->Succeeded() || !handle->Result()) {
        engine::Log::Warning(EffectWarning(def->effectId));
        _vfxHandle = nullptr;
        co_return;
    }
    _activeVfx = handle->Result();
    // The stage camera draws this layer only; on another layer the effect would not show in the
    // picture.
    _activeVfx->SetLayerRecursively(engine::LayerMask::NameToLayer("TransparentFX"));
}

// Clearing both references makes a repeated call do nothing and tells LateUpdate that there is no
// effect left to draw.
void InventoryPreviewCueView::ReleaseEffect() {
    if (_vfxHandle) {
        _vfxHandle->Release();
        _vfxHandle = nullptr;
    }
    _activeVfx = nullptr;
}

void InventoryPreviewCueView::FitParticleImage() {
    if (!particlePreviewImage) {
        return;
    }
    auto* rect = particlePreviewImage->GetGameObject()->GetComponent<engine::RectTransform>();
    auto* parent = rect ? dynamic_cast<engine::RectTransform*>(rect->Parent()) : nullptr;
    if (!parent) {
        return;
    }
    const engine::Vector2 size = parent->Size();
    // A parent not laid out yet has no size and is tried again on the next Update; an unchanged
    // size needs no work.
    if (size.x <= 0 || size.y <= 0 || (size.x == fittedFor_.x && size.y == fittedFor_.y)) {
        return;
    }
    fittedFor_ = size;
    const float aspect = _rtAspectRatio > 0 ? _rtAspectRatio : 1.0f;
    // Fits the picture inside the parent without distortion. With aspect 2, a 600 by 200 parent
    // (ratio 3) gives 400 by 200, limited by height; a 400 by 300 parent (ratio 1.33) gives 400 by
    // 200, limited by width.
    rect->SetSizeDelta(aspect < size.x / size.y ? engine::Vector2{size.y * aspect, size.y}
                                                : engine::Vector2{size.x, size.x / aspect});
}

// Texture and stage are made at the first load and then reused for later cues. Each part is tested
// separately, so one can be made again without the other.
void InventoryPreviewCueView::EnsureStage() {
    if (!_rt) {
        _rt.reset(new engine::RenderTexture(ParticlePreviewWidth, ParticlePreviewHeight, ParticlePreviewRTAddress));
        _rt->camera.position = {StageX, StageY, -10};
        _rt->camera.orthographicSize = StageHalfHeight;
        _rt->camera.cullingMask = engine::LayerMask::GetMask({"TransparentFX"});
        if (!_rt->Ok()) {
            engine::Log::Warning(TextureWarning());
            // Dropping the failed texture lets the next load try again; until then LateUpdate
            // draws nothing.
            _rt.reset();
        }
    }
    if (!_vfxSpawnPoint) {
        engine::GameObject* stage = engine::GameObject::Create("CuePreviewStage");
        stage->GetTransform()->SetPosition({StageX, StageY, 0});
        // The effect is created under the emitter and so moves with it. Only the emitter is
        // remembered; OnDestroy finds the stage as its parent.
        _vfxSpawnPoint = engine::GameObject::Create("Emitter", stage);
        _stageTime = 0;
        MoveEmitter();
    }
}

// The emitter runs a slow figure of eight, so a trail shows the way it went as it would behind a ball.
void InventoryPreviewCueView::MoveEmitter() {
    if (engine::GameObject* emitter = _vfxSpawnPoint.Get()) {
        // Half the width the camera shows: 1.5 * 512 / 256 = 3. The emitter therefore swings 1.8
        // to each side and 0.45 up and down, well inside the picture. The vertical sine runs at
        // twice the horizontal rate, which makes the eight; one round takes 2π / 1.6, about 3.9
        // seconds.
        const float w = StageHalfHeight * ParticlePreviewWidth / ParticlePreviewHeight;
        emitter->GetTransform()->SetLocalPosition(
            {0.6f * w * std::sin(_stageTime * 1.6f), 0.3f * StageHalfHeight * std::sin(_stageTime * 3.2f), 0});
    }
}

// Repeated each frame because the parent may get or change its size long after Load has run.
void InventoryPreviewCueView::Update() { FitParticleImage(); }

void InventoryPreviewCueView::LateUpdate() {
    // Without an effect one more frame clears the picture, then nothing is drawn.
    if (!_rt || (!_activeVfx && !_rtHasFrame)) {
        return;
    }
    // After a release this turns false while the empty stage is drawn once more; the test above
    // then stops the next frame.
    _rtHasFrame = _activeVfx != nullptr;
    _stageTime += engine::Time::DeltaTime();
    // Moved before drawing, so the picture shows the emitter where it is in this frame.
    MoveEmitter();
    _rt->Render([](engine::Renderer& r, engine::Camera& camera) {
        engine::RenderQueue queue;
        engine::WorldRenderers::Submit(queue, r, camera);
        queue.Flush(r);
    });
}

void InventoryPreviewCueView::OnDisable() {
    // A load still waiting then gives up instead of starting an effect on a hidden view. The
    // effect comes back with the next Show, not by enabling the view.
    ++shown_;
    ReleaseEffect();
}

void InventoryPreviewCueView::OnDestroy() {
    ReleaseEffect();
    if (engine::GameObject* emitter = _vfxSpawnPoint.Get()) {
        // The stage was created without a parent, so it does not go away with the view. Destroying
        // it takes the emitter along.
        engine::Object::Destroy(emitter->GetTransform()->Parent()->GetGameObject());
    }
    _vfxSpawnPoint = nullptr;
}

// Emote pack.

void InventoryPreviewEmoteView::Show(const InventoryItemData* item) {
    ++shown_;
    // Null or an empty id keeps the players already shown; only a load in progress is dropped.
    if (!item || item->id.empty()) {
        return;
    }
    data = *item;
    ReturnPlayers();
    Load().Forget();
}

// Entries whose player no longer exists are skipped, and the list is emptied in any case, so no
// player is returned twice.
void InventoryPreviewEmoteView::ReturnPlayers() {
    for (auto& p : _players) {
        if (p && _emotePlayerPool) {
            _emotePlayerPool->Return(p);
        }
    }
    _players.clear();
}

engine::Task<void> InventoryPreviewEmoteView::Load() {
    const int shown = shown_;
    const std::string id = data->id;
    engine::Ref<InventoryPreviewEmoteView> self(this);
    if (!_emotePlayerPool) {
        auto pool = co_await AssetLoader::LoadAssetAsync<Kavo::UI::Scroll::EmoteImagePlayerItemPoolSO>(
            emotePlayerPoolAddress);
        // The show number is not tested yet: the pool is the same for every pack, so even an
        // outdated load may store it. The test after the atlas load stops that load.
        if (!self) {
            co_return;
        }
        if (!pool) {
            engine::Log::Warning(std::string(LogName()) + " Failed to load EmoteImagePlayer pool: " +
                                 emotePlayerPoolAddress);
            co_return;
        }
        _emotePlayerPool = pool;
    }
    // The pack's id is itself the address of its atlas.
    auto atlas = co_await AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(id);
    if (!self || shown != shown_) {
        co_return;
    }
    if (!atlas) {
        engine::Log::Warning(std::string(LogName()) + " Failed to load emote atlas: " + id);
        co_return;
    }
    engine::Transform* parent = container ? static_cast<engine::Transform*>(container.Get()) : GetTransform();
    // Counts emotes by probing sprite names. For id "pack", if "pack_0_0" and "pack_1_0" exist but
    // "pack_2_0" does not, two players start; a gap in the numbers ends the list.
    for (int i = 0; atlas->GetSprite(id + "_" + std::to_string(i) + "_0"); ++i) {
        engine::Ref<hud::EmoteImagePlayer> player = _emotePlayerPool->Request();
        if (!player) {
            // An exhausted pool shows fewer emotes rather than failing.
            break;
        }
        player->GetTransform()->SetParent(parent, false);
        // Set on each request, because a pooled player may still have the scale of its last use.
        player->GetTransform()->SetLocalScale({emoteScale, emoteScale, emoteScale});
        // Listed before it plays, so ReturnPlayers can give it back at any time from here on.
        _players.push_back(player);
        player->PlayAsync(id, std::to_string(i)).Forget();
    }
}

// The players are borrowed, so they go back to the pool when the view ends.
void InventoryPreviewEmoteView::OnDestroy() { ReturnPlayers(); }

// Sentence pack.

void InventoryPreviewSentenceView::Show(const InventoryItemData* item) {
    ++shown_;
    // Comes before the test below, so a null item or an empty id leaves an empty list, unlike in
    // the emote view.
    ReturnRows();
    if (!item || item->id.empty()) {
        return;
    }
    data = *item;
    if (titleText) {
        titleText->SetText(item->title);
    }
    Load().Forget();
}

void InventoryPreviewSentenceView::ReturnRows() {
    for (auto& row : _items) {
        if (row && _sentenceItemPool) {
            _sentenceItemPool->Return(row);
        }
    }
    _items.clear();
}

engine::Task<void> InventoryPreviewSentenceView::Load() {
    const int shown = shown_;
    const std::string id = data->id;
    engine::Ref<InventoryPreviewSentenceView> self(this);
    if (!_sentenceItemPool) {
        auto pool = co_await AssetLoader::LoadAssetAsync<Kavo::UI::Scroll::SentenceItemPoolSO>(sentenceItemPoolAddress);
        if (!self) {
            co_return;
        }
        if (!pool) {
            engine::Log::Warning("[InventoryPreviewSentenceView] Failed to load SentenceItemView pool: " +
                                 sentenceItemPoolAddress);
            co_return;
        }
        _sentenceItemPool = pool;
    }
    // The pool is kept for later packs even if this load is outdated; only its rows are given up.
    if (shown != shown_) {
        co_return;
    }
    auto sentences = foundation::LocalDB::Queries::Sentences::GetPack(id);
    if (!sentences || sentences->empty()) {
        // An unknown or empty pack leaves the title set and the list without rows.
        engine::Log::Warning("[InventoryPreviewSentenceView] No sentences found for pack '" + id + "'.");
        co_return;
    }
    co_await engine::WaitNextFrame();
    // Rows of one pack only: a later Show returned these and started its own.
    if (!self || shown != shown_ || !container || !_sentenceItemPool) {
        co_return;
    }
    for (const std::string& sentence : *sentences) {
        engine::Ref<SentenceItemView> row = _sentenceItemPool->Request();
        if (!row) {
            break;
        }
        row->GetTransform()->SetParent(container.Get(), false);
        // Numbered from the rows already listed, so the first is SentenceRow_0.
        row->GetGameObject()->SetName("SentenceRow_" + std::to_string(_items.size()));
        row->SetSentenceWithFontsize(sentence, 21);
        if (engine::Button* b = row->button.Get()) {
            // A pooled row may still carry a listener from its last use. Turning the transition
            // off as well keeps the disabled button from changing its look.
            b->onClick.RemoveAllListeners();
            b->transition = engine::Selectable::Transition::None;
            b->SetInteractable(false);
        }
        _items.push_back(row);
    }
}

// Rows are borrowed like the emote players and must go back to the pool.
void InventoryPreviewSentenceView::OnDestroy() { ReturnRows(); }

void RegisterInventoryPreviewViews() {
    // A local static is initialised once, so repeated calls register nothing again.
    static const bool once = [] {
        // These register the content types the previews rely on, such as emote players, item cells
        // and shot effects.
        hud::RegisterEmoteContentTypes();
        RegisterItemCellContentTypes();
        RedesignScripts::EffectManager::RegisterEffectContentTypes(); // the cue preview plays shot effects
        auto& r = engine::ComponentRegistry::Shared();
        r.Register<InventoryPreviewAvatarView>("InventoryPreviewAvatarView")
            .Field("previewImage", &InventoryPreviewAvatarView::previewImage);
        // The frame view needs its own entry and lists its inherited image again. The quoted names
        // are the link to the templates, so renaming one here breaks templates that use it.
        r.Register<InventoryPreviewFrameView>("InventoryPreviewFrameView")
            .Field("previewImage", &InventoryPreviewFrameView::previewImage);
        r.Register<InventoryPreviewCueView>("InventoryPreviewCueView")
            .Field("previewImage", &InventoryPreviewCueView::previewImage)
            .Field("particlePreviewImage", &InventoryPreviewCueView::particlePreviewImage);
        r.Register<InventoryPreviewEmoteView>("InventoryPreviewEmoteView")
            .Field("emotePlayerPoolAddress", &InventoryPreviewEmoteView::emotePlayerPoolAddress)
            .Field("container", &InventoryPreviewEmoteView::container)
            .Field("emoteScale", &InventoryPreviewEmoteView::emoteScale);
        r.Register<InventoryPreviewSentenceView>("InventoryPreviewSentenceView")
            .Field("container", &InventoryPreviewSentenceView::container)
            .Field("sentenceItemPoolAddress", &InventoryPreviewSentenceView::sentenceItemPoolAddress)
            .Field("titleText", &InventoryPreviewSentenceView::titleText);
        return true;
    }();
    (void)once;
}

} // namespace economy
