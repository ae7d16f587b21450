#pragma once

#include "economy/cells/InventoryItemData.h"
#include "economy/cells/ItemCells.h"
#include "economy/inventory/IInventoryPreviewView.h"
#include "engine/content/InstanceHandle.h"
#include "engine/core/Component.h"
#include "engine/render/RenderTexture.h"
#include "engine/task/Task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class RawImage;
class RectTransform;
class Text;
} // namespace engine
namespace hud {
class EmoteImagePlayer;
}
namespace Kavo::UI::Scroll {
class EmoteImagePlayerItemPoolSO;
}
namespace Tavrin::Network::Api {
struct InventoryItemAPI;
}

namespace economy {

// The preview objects of the inventory, one per item kind. Each drops what a load brings back once a later Show
// has started (a show number taken before every wait), so quick selections never mix two items.

// An avatar or a frame: its sprite from the pack atlas, a random colour when the pack lacks it.
class InventoryPreviewAvatarView : public engine::Cloneable<InventoryPreviewAvatarView>, public IInventoryPreviewView {
public:
    std::optional<InventoryItemData> data;
    engine::Ref<engine::Image> previewImage;
    void Show(const InventoryItemData* item) override;
    std::string Address() const override { return ""; }

protected:
    virtual bool NativeSize() const { return false; }
    virtual std::optional<std::string> PackAddress(const std::string& id) const;

private:
    engine::Task<void> Load();
    int shown_ = 0;
};

class InventoryPreviewFrameView : public engine::Cloneable<InventoryPreviewFrameView, InventoryPreviewAvatarView> {
protected:
    bool NativeSize() const override { return true; }
    std::optional<std::string> PackAddress(const std::string& id) const override;
};

// A cue: its sprite, the particle picture fitted into its parent, and the cue's shot effect playing. The effect
// runs on a stage of its own far outside every scene, on the "TransparentFX" layer, and a camera of the view draws
// it into the particle picture each frame.
class InventoryPreviewCueView : public engine::Cloneable<InventoryPreviewCueView>, public IInventoryPreviewView {
public:
    static constexpr const char* ParticlePreviewRTAddress = "RT_ParticlePreview";
    static constexpr int ParticlePreviewWidth = 512, ParticlePreviewHeight = 256;
    // Where the stage sits in the world, and half the height its camera shows (world units).
    static constexpr float StageX = 0, StageY = -5000, StageHalfHeight = 1.5f;
    std::optional<InventoryItemData> data;
    engine::Ref<engine::Image> previewImage;
    engine::Ref<engine::RawImage> particlePreviewImage;
    float _rtAspectRatio = 1;

    void Show(const InventoryItemData* item) override;
    // A server inventory row shown as a cue (the special offer page).
    void Show(const Tavrin::Network::Api::InventoryItemAPI& cue);
    std::string Address() const override { return "cue_pack"; }
    engine::GameObject* ActiveVfx() const { return _activeVfx.Get(); }
    const engine::RenderTexture* ParticlePreviewTarget() const { return _rt.get(); }

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Views built on this one report under their own names.
    virtual std::string EffectWarning(const std::string& effectId) const {
        return "[InventoryPreviewCueView] Failed to instantiate effect: " + effectId;
    }
    virtual std::string TextureWarning() const {
        return std::string("[InventoryPreviewCueView] Failed to create render texture: ") + ParticlePreviewRTAddress;
    }

private:
    // Owned by one view: a copy of the view starts without a stage or texture of its own.
    template <class T>
    struct Owned : std::unique_ptr<T> {
        Owned() = default;
        Owned(const Owned&) : std::unique_ptr<T>() {}
        Owned& operator=(const Owned&) { return *this; }
    };
    engine::Task<void> Load();
    void ReleaseEffect();
    void FitParticleImage();
    void EnsureStage();
    void MoveEmitter();
    Owned<engine::RenderTexture> _rt;
    float _stageTime = 0;
    bool _rtHasFrame = false;
    engine::Ref<engine::GameObject> _vfxSpawnPoint;
    engine::Ref<engine::GameObject> _activeVfx;
    engine::InstanceHandlePtr _vfxHandle;
    engine::Vector2 fittedFor_{-1, -1};
    int shown_ = 0;
};

// An emote pack: every emote of the pack playing side by side.
class InventoryPreviewEmoteView : public engine::Cloneable<InventoryPreviewEmoteView>, public IInventoryPreviewView {
public:
    std::optional<InventoryItemData> data;
    std::string emotePlayerPoolAddress = "EmoteImagePlayerItemPoolSO";
    engine::Ref<engine::RectTransform> container;
    float emoteScale = 1;

    void Show(const InventoryItemData* item) override;
    std::string Address() const override { return data ? data->id : ""; }
    size_t Players() const { return _players.size(); }

protected:
    void OnDestroy() override;
    virtual const char* LogName() const { return "[InventoryPreviewEmoteView]"; }

private:
    engine::Task<void> Load();
    void ReturnPlayers();
    std::vector<engine::Ref<hud::EmoteImagePlayer>> _players;
    std::shared_ptr<Kavo::UI::Scroll::EmoteImagePlayerItemPoolSO> _emotePlayerPool;
    int shown_ = 0;
};

// A sentence pack: its sentences as read-only rows.
class InventoryPreviewSentenceView : public engine::Cloneable<InventoryPreviewSentenceView>,
                                     public IInventoryPreviewView {
public:
    std::optional<InventoryItemData> data;
    engine::Ref<engine::RectTransform> container;
    std::string sentenceItemPoolAddress = "SentenceItemPoolSO";
    engine::Ref<engine::Text> titleText;

    void Show(const InventoryItemData* item) override;
    std::string Address() const override { return data ? data->id : ""; }
    const std::vector<engine::Ref<SentenceItemView>>& Rows() const { return _items; }

protected:
    void OnDestroy() override;

private:
    engine::Task<void> Load();
    void ReturnRows();
    std::vector<engine::Ref<SentenceItemView>> _items;
    std::shared_ptr<Kavo::UI::Scroll::SentenceItemPoolSO> _sentenceItemPool;
    int shown_ = 0;
};

// Makes the five preview views known to templates (once).
void RegisterInventoryPreviewViews();

} // namespace economy
