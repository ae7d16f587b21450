#pragma once

#include "economy/inventory/InventoryPreviewViews.h"
#include "economy/skyrewards/Reward.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

namespace economy {

// The inbox's previews of consumable packs lean on the inventory's: the same cue stage with its live shot effect
// drawn into the particle picture, the same pooled emote players. These add the reward's texts.

// A cue shot-effect pack: its cue's picture, the effect playing, the charges it brings.
class RewardPreviewCueEffectView : public engine::Cloneable<RewardPreviewCueEffectView, InventoryPreviewCueView>,
                                   public IRewardPreviewView {
public:
    engine::Ref<engine::Text> previewName;
    engine::Ref<engine::Text> rewardDescriptionText;
    engine::Ref<engine::Text> rewardAmountText;

    using InventoryPreviewCueView::Show;
    void Show(const RewardPreviewData& d) override;
    std::string Address() const override { return InventoryPreviewCueView::Address(); }
    // The cue whose picture and effect show for a pack: its definition's cue, else the pack key itself.
    static std::string CueKeyOf(const std::string& effectPackKey);

protected:
    std::string EffectWarning(const std::string& effectId) const override {
        return "[RewardPreviewCueEffectView] Failed to load VFX prefab: " + effectId;
    }
    std::string TextureWarning() const override {
        return std::string("[RewardPreviewCueEffectView] Failed to load render texture: ") + ParticlePreviewRTAddress;
    }
};

// An emote pack: every emote of the pack playing, and how many of them the reward brings.
class RewardPreviewEmoteView : public engine::Cloneable<RewardPreviewEmoteView, InventoryPreviewEmoteView>,
                               public IRewardPreviewView {
public:
    RewardPreviewData reward;
    engine::Ref<engine::Text> rewardDescriptionText;
    engine::Ref<engine::Image> rewardCurrencyImage;

    using InventoryPreviewEmoteView::Show;
    void Show(const RewardPreviewData& d) override;
    std::string Address() const override { return InventoryPreviewEmoteView::Address(); }

protected:
    const char* LogName() const override { return "[RewardPreviewEmoteView]"; }
};

// The inbox's texts of the two packs.
std::string CueEffectNameLine(const RewardPreviewData& d);
std::string CueEffectAmountLine(const RewardPreviewData& d);
std::string EmotePackLine(const RewardPreviewData& d);

// Makes the two pack views known to templates (once).
void RegisterRewardPreviewPackViews();

} // namespace economy
