#pragma once

#include "economy/skyrewards/Reward.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace economy {

// An item reward (avatar, frame, cue, chat-sentence pack): its picture, name, description, amount and currency.
// The kinds differ only in where the picture comes from.
class RewardPreviewItemView : public engine::Cloneable<RewardPreviewItemView, engine::Behaviour>,
                              public IRewardPreviewView {
public:
    RewardPreviewData data;
    engine::Ref<engine::Image> previewImage;
    engine::Ref<engine::Text> previewName;
    engine::Ref<engine::Text> rewardDescriptionText;
    engine::Ref<engine::Text> rewardAmountText;
    engine::Ref<engine::Image> rewardCurrencyImage;

    void Show(const RewardPreviewData& d) override;
    std::string Address() const override { return ""; }
    void RemapReferences(const engine::CloneMap& map) override;

protected:
    // Fills the picture; the texts are already set.
    virtual engine::Task<void> LoadPicture(engine::Ref<engine::Image> image, std::string id);
    // The atlas holding `id`, none when the key names no pack.
    virtual std::string AtlasAddress(const std::string&) const { return ""; }
    // Frames take their picture's size before a missing one is coloured.
    virtual bool SizeBeforePlaceholder() const { return false; }
};

class RewardPreviewAvatarView : public engine::Cloneable<RewardPreviewAvatarView, RewardPreviewItemView> {
protected:
    std::string AtlasAddress(const std::string& id) const override;
};

class RewardPreviewFrameView : public engine::Cloneable<RewardPreviewFrameView, RewardPreviewItemView> {
protected:
    std::string AtlasAddress(const std::string& id) const override;
    bool SizeBeforePlaceholder() const override { return true; }
};

class RewardPreviewCueView : public engine::Cloneable<RewardPreviewCueView, RewardPreviewItemView> {
public:
    std::string Address() const override { return "cue_pack"; }

protected:
    std::string AtlasAddress(const std::string&) const override { return "cue_pack"; }
};

// A chat-sentence pack: the picture is the sprite at the pack's own key, drawn at the template's size.
class RewardPreviewSentenceView : public engine::Cloneable<RewardPreviewSentenceView, RewardPreviewItemView> {
public:
    std::string Address() const override { return data.id; }

protected:
    engine::Task<void> LoadPicture(engine::Ref<engine::Image> image, std::string id) override;
};

// Makes the four item views known to templates (once).
void RegisterRewardPreviewItemViews();

} // namespace economy
