/*
 * Turns a cue-effect or emote pack reward into the inventory item that the inherited preview
 * expects, and adds the reward's own texts. Both Show methods set the texts first, then build an
 * InventoryItemData and hand it to the base class, which does the drawing. The text helpers are
 * free functions that depend on the reward data alone.
 */
#include "economy/skyrewards/RewardPreviewPackViews.h"

#include "economy/skyrewards/RewardPreviewViews.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "match/cueeffects/CueShotEffectRegistry.h"

namespace economy {

namespace {

// Texts composed here.
constexpr const char* kChargesName = " شارژ افکت)";
// Has no closing bracket, unlike kChargesName, whose bracket closes the one opened in
// CueEffectNameLine.
constexpr const char* kChargesAmount = " شارژ افکت";
constexpr const char* kEmotesOfPack = " تا ایموجی از پک <color=yellow>";
constexpr const char* kEmotesOfPackEnd = "</color>";

void Set(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

// Returns a reference into d, so the result must not outlive the reward data; DescriptionOf shares
// this rule.
const std::string& NameOf(const RewardPreviewData& d) { return !d.title.empty() ? d.title : d.id; }

const std::string& DescriptionOf(const RewardPreviewData& d) {
    return !d.description.empty() ? d.description : NameOf(d);
}

} // namespace

// A title "Fire" with amount 5 gives "Fire (5" followed by kChargesName; an amount of 0 is still
// written out as 0.
std::string CueEffectNameLine(const RewardPreviewData& d) {
    return NameOf(d) + " (" + std::to_string(d.rewardAmount) + kChargesName;
}

// The amount wins over rewardText here, the reverse of PreviewAmountLine: 5 gives "+5" and the
// charges word, while 0 or less shows rewardText as it stands.
std::string CueEffectAmountLine(const RewardPreviewData& d) {
    if (d.rewardAmount > 0) {
        return "+" + std::to_string(d.rewardAmount) + kChargesAmount;
    }
    return d.rewardText;
}

// With amount 3 and title "Cats" the line starts with "3" and ends in a yellow "Cats"; below 1 the
// number is dropped and the rest stays.
std::string EmotePackLine(const RewardPreviewData& d) {
    const std::string count = d.rewardAmount >= 1 ? std::to_string(d.rewardAmount) : std::string();
    return count + kEmotesOfPack + NameOf(d) + kEmotesOfPackEnd;
}

std::string RewardPreviewCueEffectView::CueKeyOf(const std::string& effectPackKey) {
    const auto* def = match::CueShotEffectRegistry::GetByEffectPackKey(effectPackKey);
    return def ? def->cueKey : effectPackKey;
}

void RewardPreviewCueEffectView::Show(const RewardPreviewData& d) {
    Set(previewName, CueEffectNameLine(d));
    Set(rewardDescriptionText, DescriptionOf(d));
    Set(rewardAmountText, CueEffectAmountLine(d));
    // The cue stage looks the effect up by cue: a pack without a definition names no cue and plays nothing.
    InventoryItemData cue;
    cue.id = CueKeyOf(d.id);
    cue.title = NameOf(d);
    cue.category = "INVENTORY_CUE";
    // The qualified name calls the inventory overload directly. The item is a local, gone once
    // this method returns.
    InventoryPreviewCueView::Show(&cue);
}

// An empty id leaves the view untouched: the earlier reward, texts and emotes stay as they were.
void RewardPreviewEmoteView::Show(const RewardPreviewData& d) {
    if (d.id.empty()) {
        return;
    }
    reward = d;
    Set(rewardDescriptionText, EmotePackLine(d));
    // Without a currency key the template's currency picture stays.
    if (!d.currencyKey.empty()) {
        ShowPreviewCurrency(rewardCurrencyImage, d);
    }
    InventoryItemData pack;
    pack.id = d.id;
    pack.title = NameOf(d);
    pack.category = "INVENTORY_EMOTE";
    InventoryPreviewEmoteView::Show(&pack);
}

void RegisterRewardPreviewPackViews() {
    static const bool once = [] {
        // Runs inside the once-block, ahead of the two views that derive from the inventory's
        // previews.
        RegisterInventoryPreviewViews(); // the emote players, their pools and the shot effects
        auto& r = engine::ComponentRegistry::Shared();
        r.Register<RewardPreviewCueEffectView>("RewardPreviewCueEffectView")
            .Field("previewImage", &RewardPreviewCueEffectView::previewImage)
            .Field("previewName", &RewardPreviewCueEffectView::previewName)
            .Field("rewardDescriptionText", &RewardPreviewCueEffectView::rewardDescriptionText)
            .Field("rewardAmountText", &RewardPreviewCueEffectView::rewardAmountText)
            .Field("particlePreviewImage", &RewardPreviewCueEffectView::particlePreviewImage);
        // No name field is bound here, because the pack's name is part of the description line.
        r.Register<RewardPreviewEmoteView>("RewardPreviewEmoteView")
            .Field("rewardDescriptionText", &RewardPreviewEmoteView::rewardDescriptionText)
            .Field("rewardCurrencyImage", &RewardPreviewEmoteView::rewardCurrencyImage)
            .Field("emotePlayerPoolAddress", &RewardPreviewEmoteView::emotePlayerPoolAddress)
            .Field("container", &RewardPreviewEmoteView::container)
            .Field("emoteScale", &RewardPreviewEmoteView::emoteScale);
        return true;
    }();
    (void)once;
}

} // namespace economy
