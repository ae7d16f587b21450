/*
 * Fills an item reward's preview in two stages: Show writes the texts at once, then starts
 * LoadPicture without waiting for it, so the picture may arrive later. The avatar, frame and cue
 * kinds steer that load through AtlasAddress and SizeBeforePlaceholder, while the sentence kind
 * replaces it whole. Registration at the end ties the field names used by templates to the
 * members.
 */
#include "economy/skyrewards/RewardPreviewItemViews.h"

#include "economy/skyrewards/RewardPreviewViews.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/render/SpriteAtlas.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/assets/PackAddressResolver.h"

namespace economy {

namespace {

void Set(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

void Draw(engine::Image& image, const std::shared_ptr<engine::Sprite>& sprite) {
    image.sprite = sprite;
    image.color = engine::Color::White();
    image.SetNativeSize();
}

} // namespace

void RewardPreviewItemView::Show(const RewardPreviewData& d) {
    data = d;
    Set(previewName, !d.title.empty() ? d.title : d.id);
    // Falls back from description to title to id: a reward with just the id "frame_3" shows
    // "frame_3" as both name and description.
    Set(rewardDescriptionText, !d.description.empty() ? d.description : !d.title.empty() ? d.title : d.id);
    Set(rewardAmountText, PreviewAmountLine(d));
    if (!d.currencyKey.empty()) {
        ShowPreviewCurrency(rewardCurrencyImage, d);
    }
    if (previewImage) {
        LoadPicture(previewImage, d.id).Forget();
    }
}

engine::Task<void> RewardPreviewItemView::LoadPicture(engine::Ref<engine::Image> image, std::string id) {
    const std::string address = AtlasAddress(id);
    if (address.empty()) {
        co_return; // no pack: the template's picture stays
    }
    // Read before the wait: past it the coroutine touches its locals and by-value parameters, not
    // the view, which may be destroyed meanwhile.
    const bool sizeFirst = SizeBeforePlaceholder();
    auto load = AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(address);
    std::shared_ptr<engine::SpriteAtlas> atlas = co_await load;
    // The image can vanish during the load, so it is tested again here; a failed atlas leaves the
    // template's picture.
    if (!atlas || !image) {
        co_return;
    }
    auto sprite = atlas->GetSprite(id);
    // Frames take the sprite and its size even when it is null; for the other kinds a missing
    // sprite leaves the old one in place and changes just the colour.
    if (sizeFirst) {
        image->sprite = sprite;
        image->SetNativeSize();
    }
    if (!sprite) {
        image->color = PreviewPlaceholderColour();
    } else {
        Draw(*image, sprite);
    }
}

void RewardPreviewItemView::RemapReferences(const engine::CloneMap& map) {
    map.Remap(previewImage);
    map.Remap(previewName);
    map.Remap(rewardDescriptionText);
    map.Remap(rewardAmountText);
    map.Remap(rewardCurrencyImage);
}

std::string RewardPreviewAvatarView::AtlasAddress(const std::string& id) const {
    return PackAddressResolver::GetAvatarPackAddress(id).value_or("");
}

std::string RewardPreviewFrameView::AtlasAddress(const std::string& id) const {
    return PackAddressResolver::GetFramePackAddress(id).value_or("");
}

// Needs no pack address, since the id itself is the icon key. A null result is assigned too, and
// the random colour then fills the picture's place.
engine::Task<void> RewardPreviewSentenceView::LoadPicture(engine::Ref<engine::Image> image, std::string id) {
    auto load = AssetLoader::LoadIconAsync(id, "");
    auto sprite = co_await load;
    if (!image) {
        co_return;
    }
    image->sprite = sprite;
    image->color = sprite ? engine::Color::White() : PreviewPlaceholderColour();
}

template <class View>
void RegisterItemView(const char* name) {
    // One template serves the four kinds because the fields live in their shared base; a new
    // reference there needs an entry here and in RemapReferences.
    engine::ComponentRegistry::Shared()
        .Register<View>(name)
        .Field("previewImage", &View::previewImage)
        .Field("previewName", &View::previewName)
        .Field("rewardDescriptionText", &View::rewardDescriptionText)
        .Field("rewardAmountText", &View::rewardAmountText)
        .Field("rewardCurrencyImage", &View::rewardCurrencyImage);
}

void RegisterRewardPreviewItemViews() {
    // The static's initialiser runs on the first call, so later calls register nothing again.
    static const bool once = [] {
        RegisterItemView<RewardPreviewAvatarView>("RewardPreviewAvatarView");
        RegisterItemView<RewardPreviewFrameView>("RewardPreviewFrameView");
        RegisterItemView<RewardPreviewCueView>("RewardPreviewCueView");
        RegisterItemView<RewardPreviewSentenceView>("RewardPreviewSentenceView");
        return true;
    }();
    (void)once;
}

} // namespace economy

// Known to templates as soon as the views are linked in.
const bool registeredRewardPreviewItemViewsAtLoad = (economy::RegisterRewardPreviewItemViews(), true);
