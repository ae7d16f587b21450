/*
 * Builds the match HUD's objects in code and stores what the rest of the match needs in the model.
 * BuildMatchHUD loads the atlases into an Art, and the builders use it to draw their parts through
 * the small helpers for rects, pictures, labels and buttons. A missing atlas yields null sprites,
 * which Picture turns into a dark plate, so the layout still stands without its art. Parts with
 * wired components are made inactive, given their fields and then woken or left for their owner to
 * open, because waking reads those fields.
 */
#include "hud/match/MatchHUDLayout.h"

#include "economy/cells/ItemCells.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/emotes/EmotePlayers.h"
#include "hud/interactions/EmoteSelectPanel.h"
#include "hud/interactions/InteractionListeners.h"
#include "hud/interactions/InteractionPackButton.h"
#include "hud/interactions/SentenceOverlayView.h"
#include "hud/interactions/SentenceSelectPanel.h"
#include "hud/match/BallInUiView.h"
#include "hud/match/HUDManager.h"
#include "hud/match/MatchObjectivesHUDView.h"
#include "match/view/GameplayModel.h"

#include <string>

namespace hud {

namespace {

// Texts of the scene.
constexpr const char* kWaiting = "در انتظار اتصال...";
// Persian for "Game objectives", the heading of the minimized objectives strip.
constexpr const char* kObjectivesTitle = "اهداف بازی";

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// One slot for each ball of a group in eight-ball: solids 1 to 7 or stripes 9 to 15. Rack derives
// the tray width from it, so changing it moves the tray's far edge.
constexpr int kRackSlots = 7;
// Side of a square slot in canvas units. Rack adds a gap of 2, so neighbouring slots start 30
// apart.
constexpr float kSlot = 28;
// World place and scale of the received emotes, over each player's corner of the table.
constexpr Vector2 kEmoteAnchor{-1.56f, 0.74f};
constexpr float kEmoteScale = 0.34f;

// The sprite sources handed to the builders. An atlas stays null when its key does not exist; Hud
// covers that for the HUD atlas, while users of `balls` and `skin` have to test the pointer
// themselves.
struct Art {
    std::shared_ptr<engine::SpriteAtlas> hud, balls, skin;
    engine::SpritePtr Hud(const char* name) const { return hud ? hud->GetSprite(name) : nullptr; }
};

// Gives the object a RectTransform from the start, which Place and Fill rely on.
GameObject* Ui(const std::string& name, GameObject* parent) { return GameObject::CreateWith<RectTransform>(name, parent); }

// Meant for objects made by Ui. The callers use the result without a null check, so a plain
// GameObject such as an emote anchor must not be passed here.
RectTransform* Rect(GameObject* go) { return RectTransform::Of(go->GetTransform()); }

// At `anchor` of the parent (normalised), pivot there, moved by `offset`.
GameObject* Place(GameObject* go, Vector2 anchor, Vector2 offset, Vector2 size) {
    RectTransform* r = Rect(go);
    r->SetAnchors(anchor, anchor);
    // Sharing one point for anchor and pivot makes the offset the distance between matching
    // corners. With anchor {1, 1} and offset {-14, -4}, the top right corner sits 14 left of and 4
    // below the parent's top right corner.
    r->SetPivot(anchor);
    r->SetAnchoredPosition(offset);
    r->SetSizeDelta(size);
    return go;
}

// Stretches the object over its parent. With anchors at opposite corners the size delta is added
// to the parent's size, so the inset counts twice and negatively: inset 8 in a 270 wide parent
// leaves 254. The position is not touched, which lets Bubble shift its text afterwards.
GameObject* Fill(GameObject* go, Vector2 inset = {0, 0}) {
    RectTransform* r = Rect(go);
    r->SetAnchors({0, 0}, {1, 1});
    r->SetSizeDelta({-inset.x * 2, -inset.y * 2});
    return go;
}

engine::Image* Picture(GameObject* go, engine::SpritePtr sprite, engine::Color colour = engine::Color::White()) {
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = std::move(sprite);
    // Tests the image's own sprite because the parameter has just been moved from. Without a
    // sprite the colour passed in is ignored for the dark translucent one, so a missing picture
    // shows as a plate and not as a white block.
    image->color = image->sprite ? colour : engine::Color{0.1f, 0.14f, 0.2f, 0.9f};
    return image;
}

// Makes a single-line label. Callers that need wrapping, alignment or another direction set it on
// the returned text.
engine::Text* Label(GameObject* go, const std::string& text, float size, engine::Color colour = engine::Color::White()) {
    auto* t = go->AddComponent<engine::Text>();
    t->fontSize = size;
    t->color = colour;
    t->wordWrap = false;
    t->SetText(text);
    return t;
}

// The target is the picture the button tints and is clicked through. Pictures laid over a button
// therefore turn off raycastTarget, or they would take the click themselves.
engine::Button* MakeButton(GameObject* go, engine::Image* target) {
    auto* b = go->AddComponent<engine::Button>();
    b->targetGraphic = target;
    return b;
}

// Builds one side's tray and returns its slot views in index order, slot 0 first. The right rack
// mirrors the left by anchoring to the right edge and negating the offsets.
std::vector<engine::Ref<BallInUiView>> Rack(GameObject* canvas, const char* name, bool left, const Art& art) {
    // Seven slots at a pitch of 30 plus 12 for the ends: 7 * 30 + 12 = 222.
    const float width = kRackSlots * (kSlot + 2) + 12;
    GameObject* tray = Place(Ui(name, canvas), {left ? 0.0f : 1.0f, 1.0f}, {left ? 336.0f : -336.0f, -30.0f},
                             {width, kSlot + 12});
    Picture(tray, art.Hud("rack_tray"));
    std::vector<engine::Ref<BallInUiView>> slots;
    for (int i = 0; i < kRackSlots; ++i) {
        // The local player's rack fills from its inner end, the opponent's mirrored.
        const float x = 6 + i * (kSlot + 2);
        // On the left, slot 0 starts at 6 and slot 6 at 186, ending at 214 inside the 222 wide
        // tray. On the right the same distances are measured from the tray's right edge, so slot 0
        // is the rightmost.
        GameObject* slot = Place(Ui("Ball" + std::to_string(i), tray), {left ? 0.0f : 1.0f, 0.5f},
                                 {left ? x : -x, 0}, {kSlot, kSlot});
        slot->SetActive(false); // fields first
        engine::Image* image = Picture(slot, art.Hud("rack_slot"));
        image->raycastTarget = false;
        auto* view = slot->AddComponent<BallInUiView>();
        view->view = image;
        // The same art the slot starts with, so the view has a picture for a slot without a ball.
        view->emptySprite = art.Hud("rack_slot");
        slot->SetActive(true);
        slots.emplace_back(view);
    }
    return slots;
}

// A pack button template: tile, icon and the amount on a badge.
GameObject* PackButtonTemplate(GameObject* parent, bool sentence, const Art& art) {
    // The template stays inactive, since it serves as a prefab for the picker and is not a button
    // of its own.
    GameObject* root = Place(Ui(sentence ? "SentencePackButton" : "EmotePackButton", parent), {0.5f, 0.5f}, {0, 0},
                             {84, 84});
    root->SetActive(false);
    engine::Image* tile = Picture(root, art.Hud("pack_tile"));
    MakeButton(root, tile);
    GameObject* icon = Place(Ui("Icon", root), {0.5f, 0.5f}, {0, 4}, {64, 64});
    engine::Image* iconImage = Picture(icon, nullptr, engine::Color::White());
    // Lets a click on the icon reach the tile beneath, which is the button's target. The badge
    // does the same.
    iconImage->raycastTarget = false;
    GameObject* badge = Place(Ui("Badge", root), {1.0f, 0.0f}, {6, -6}, {44, 26});
    Picture(badge, art.Hud("amount_badge"))->raycastTarget = false;
    engine::Text* amount = Label(Fill(Ui("Amount", badge)), "", 18, {0.15f, 0.08f, 0.0f, 1.0f});
    // The two branches yield unrelated derived pointers, which the conditional operator cannot
    // combine. Casting one to the shared base lets the other convert to it.
    InteractionPackButton* button = sentence ? static_cast<InteractionPackButton*>(root->AddComponent<SentenceButton>())
                                             : root->AddComponent<EmoteButton>();
    button->iconImage = iconImage;
    button->amountText = amount;
    return root;
}

// Plain pointers to the objects PickerFrame has just made, used by Pickers while it wires them and
// then dropped.
struct PickerParts {
    GameObject* panel;
    GameObject* packRow;
    GameObject* preview;
    GameObject* spinner;
};

PickerParts PickerFrame(GameObject* canvas, const char* name, const Art& art) {
    PickerParts p{};
    p.panel = Place(Ui(name, canvas), {0.0f, 0.0f}, {180, 84}, {460, 250});
    // Inactive before its components arrive, and left so: the picker starts closed and its round
    // button opens it.
    p.panel->SetActive(false);
    Picture(p.panel, art.Hud("picker_panel"));
    // The row takes 12 to 100 from the bottom of the 250 high panel, and the preview below takes
    // 104 to 240, so the two stay 4 apart. Change their heights together.
    p.packRow = Place(Ui("Packs", p.panel), {0.5f, 0.0f}, {0, 12}, {436, 88});
    auto* row = p.packRow->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 10;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    // Packs gather at the right end, and with expansion off they keep their own size however few
    // there are.
    row->childAlignment = engine::TextAnchor::MiddleRight;
    p.preview = Place(Ui("Preview", p.panel), {0.5f, 1.0f}, {0, -10}, {436, 136});
    p.spinner = Place(Ui("Sending", p.panel), {0.5f, 1.0f}, {0, -78}, {48, 48});
    Picture(p.spinner, art.skin ? art.skin->GetSprite("spinner") : nullptr)->raycastTarget = false;
    p.spinner->SetActive(false);
    return p;
}

// Builds both pickers the same way: a frame, a grid in the preview, the panel component with its
// references, then the round button that toggles it.
void Pickers(match::GameplayModel&, GameObject* canvas, const Art& art) {
    // Emotes.
    PickerParts e = PickerFrame(canvas, "EmotePicker", art);
    GameObject* emotePreview = e.preview;
    emotePreview->SetActive(false);
    auto* grid = emotePreview->AddComponent<engine::GridLayoutGroup>();
    // Four cells and three gaps take 4 * 100 + 3 * 8 = 424 of the preview's 436, and one row of
    // 100 fits its height of 136.
    grid->cellSize = {100, 100};
    grid->spacing = {8, 8};
    grid->childAlignment = engine::TextAnchor::MiddleCenter;
    auto* emotePreviewPanel = emotePreview->AddComponent<EmotePreviewPanel>();
    emotePreviewPanel->emoteScale = 0.62f;
    auto* emotes = e.panel->AddComponent<EmoteSelectPanel>();
    emotes->previewPanel = emotePreviewPanel;
    emotes->packContainer = e.packRow;
    emotes->packButtonPrefab = PackButtonTemplate(e.panel, false, art);
    emotes->loadingSpinner = e.spinner;

    // Sentences.
    PickerParts s = PickerFrame(canvas, "SentencePicker", art);
    GameObject* sentencePreview = s.preview;
    sentencePreview->SetActive(false);
    auto* list = sentencePreview->AddComponent<engine::GridLayoutGroup>();
    // Two columns take 2 * 212 + 10 = 434 of 436, and two rows take 2 * 60 + 8 = 128 of 136. A
    // wider cell would drop the list to one column.
    list->cellSize = {212, 60};
    list->spacing = {10, 8};
    list->childAlignment = engine::TextAnchor::MiddleCenter;
    auto* sentencePreviewPanel = sentencePreview->AddComponent<SentencePreviewPanel>();
    // The preview object is its own container, so the sentence rows land under the grid added just
    // above.
    sentencePreviewPanel->container = sentencePreview;
    auto* sentences = s.panel->AddComponent<SentenceSelectPanel>();
    sentences->previewPanel = sentencePreviewPanel;
    sentences->packContainer = s.packRow;
    sentences->packButtonPrefab = PackButtonTemplate(s.panel, true, art);
    sentences->loadingSpinner = s.spinner;

    // The two round buttons at the bottom left open and close them.
    auto toggle = [&](const char* name, float x, const char* sprite, InteractionSelectPanelBase* picker) {
        GameObject* b = Place(Ui(name, canvas), {0.0f, 0.0f}, {x, 10}, {64, 64});
        engine::Image* image = Picture(b, art.Hud(sprite));
        // The listener outlives this function, so it captures this reference and none of the
        // locals. It is tested at each click because the picker may be gone by then.
        engine::Ref<InteractionSelectPanelBase> target(picker);
        MakeButton(b, image)->onClick.AddListener([target] {
            if (target) {
                target->Toggle();
            }
        });
    };
    // The bottom left row is packed by hand: leave button 24 to 80, emotes 92 to 156, sentences
    // 164 to 228, objectives from 238. Moving or widening one means shifting its neighbours.
    toggle("EmoteButton", 92, "emote_button", emotes);
    toggle("SentenceButton", 164, "sentence_button", sentences);
}

// Builds one player's speech bubble below the top corner on that player's side. It is assembled
// inactive because the overlay view needs its text, background and group by the time it wakes.
GameObject* Bubble(GameObject* canvas, const char* name, bool left, const Art& art) {
    GameObject* root = Place(Ui(name, canvas), {left ? 0.0f : 1.0f, 1.0f}, {left ? 24.0f : -24.0f, -90.0f},
                             {380, 110});
    root->SetActive(false);
    // The bubble hangs over the play area, so its whole group lets clicks through.
    root->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    GameObject* background = Place(Ui("Background", root), {0.5f, 1.0f}, {0, 0}, {380, 90});
    Picture(background, art.Hud(left ? "bubble_left" : "bubble_right"))->raycastTarget = false;
    engine::Text* text = Label(Fill(Ui("Text", background), {22, 14}), "", 26, {0.11f, 0.14f, 0.18f, 1.0f});
    text->wordWrap = true;
    // Must follow Fill, which sets the size but not the position. The text box keeps its inset
    // size and moves 8 down inside the background.
    Rect(text->GetGameObject())->SetAnchoredPosition({0, -8});
    auto* view = root->AddComponent<SentenceOverlayView>();
    view->sentenceText = text;
    view->backgroundRect = Rect(background);
    view->canvasGroup = root->GetComponent<engine::CanvasGroup>();
    root->SetActive(true); // it hides itself when it wakes
    return root;
}

// A plain object in the world and not on the canvas. The right anchor mirrors the left one in x:
// -1.56 and 1.56, both at y 0.74.
GameObject* EmoteAnchor(const char* name, bool left) {
    GameObject* anchor = GameObject::Create(name);
    anchor->GetTransform()->SetLocalPosition({left ? kEmoteAnchor.x : -kEmoteAnchor.x, kEmoteAnchor.y, 0});
    return anchor;
}

// Builds the cover inactive and leaves it so; whoever holds the model's reference turns it on and
// off.
void WaitingCover(match::GameplayModel& model, GameObject* canvas, const Art& art) {
    GameObject* layer = Fill(Ui("WaitingForConnection", canvas));
    layer->SetActive(false);
    auto* canvasOver = layer->AddComponent<engine::Canvas>();
    // Gives the cover a sorting order of its own, so it draws over canvases with an order below 20
    // instead of following its place in the tree.
    canvasOver->overrideSorting = true;
    canvasOver->sortingOrder = 20;
    // Added directly and not through Picture, which would swap the dimming colour for the plate
    // colour because there is no sprite.
    engine::Image* dim = layer->AddComponent<engine::Image>();
    dim->color = {0.0f, 0.0f, 0.0f, 0.55f}; // blocks the table while the socket is away
    GameObject* panel = Place(Ui("Panel", layer), {0.5f, 0.5f}, {0, 0}, {520, 160});
    Picture(panel, art.Hud("cover_panel"));
    GameObject* spinner = Place(Ui("Spinner", panel), {0.5f, 0.5f}, {0, 26}, {56, 56});
    Picture(spinner, art.skin ? art.skin->GetSprite("spinner") : nullptr);
    Label(Place(Ui("Text", panel), {0.5f, 0.5f}, {0, -42}, {460, 44}), kWaiting, 30, {1.0f, 0.93f, 0.6f, 1.0f});
    model.waitingForConnection = layer;
}

void Objectives(match::GameplayModel& model, GameObject* canvas, const Art& art) {
    // Bottom left between the round buttons and the shot timer: the voice strip of an online match takes the
    // bottom right.
    GameObject* host = Place(Ui("MatchObjectives", canvas), {0.0f, 0.0f}, {238, 2}, {270, 64});
    host->SetActive(false); // fields first, then Awake
    GameObject* panel = Fill(Ui("Panel", host));
    GameObject* minimized = Fill(Ui("Minimized", panel));
    engine::Image* back = Picture(minimized, art.Hud("objectives_panel"));
    // The minimized strip itself is the button, so a click anywhere on its background opens or
    // closes the expanded list.
    auto* toggle = MakeButton(minimized, back);
    Label(Place(Ui("Title", minimized), {1.0f, 1.0f}, {-14, -4}, {150, 26}), kObjectivesTitle, 20,
          {0.8f, 0.86f, 1.0f, 1.0f})
        ->horizontalAlignment = engine::HorizontalAlign::Right;
    engine::Text* summary = Label(Place(Ui("Summary", minimized), {0.0f, 1.0f}, {14, -4}, {80, 26}), "", 22);
    summary->horizontalAlignment = engine::HorizontalAlign::Left;
    // Three bars of 76 with two gaps of 6 take 240 of the 244 available.
    GameObject* bars = Place(Ui("Bars", minimized), {0.5f, 0.0f}, {0, 8}, {244, 24});
    auto* row = bars->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 6;
    row->childForceExpandHeight = false;
    // The bar template.
    GameObject* barTemplate = Place(Ui("BarTemplate", host), {0.5f, 0.5f}, {0, 0}, {76, 22});
    // The templates hang under the host and not in the containers, so the layout groups do not
    // count them. They stay inactive; the objectives view clones them and activates the copies.
    barTemplate->SetActive(false);
    Picture(Place(Ui("Back", barTemplate), {0.5f, 0.0f}, {0, 0}, {76, 10}), art.Hud("bar_back"));
    engine::Image* fill = Picture(Place(Ui("Fill", barTemplate), {0.5f, 0.0f}, {0, 0}, {76, 10}), art.Hud("bar_fill"));
    // Bind sets fillAmount, which has an effect only on an image of the Filled type.
    fill->type = engine::Image::Type::Filled;
    engine::Text* percent = Label(Place(Ui("Percent", barTemplate), {0.5f, 1.0f}, {0, 2}, {76, 14}), "", 13,
                                  {0.85f, 0.9f, 1.0f, 1.0f});
    auto* bar = barTemplate->AddComponent<MatchObjectiveMiniBarView>();
    bar->progressFill = fill;
    bar->percentLabel = percent;

    // The expanded rows above the summary.
    GameObject* expanded = Place(Ui("Expanded", panel), {0.5f, 1.0f}, {0, 8}, {270, 200});
    expanded->GetTransform()->SetParent(panel->GetTransform(), false);
    // Place put the pivot at the top centre. With the pivot at the bottom centre the list extends
    // upwards from its anchor instead of down over the strip.
    Rect(expanded)->SetPivot({0.5f, 0.0f});
    Rect(expanded)->SetAnchoredPosition({0, 66});
    Picture(expanded, art.Hud("objectives_panel"));
    // The inset of 8 leaves 254 by 184, matching the 254 wide row template below. Three rows of 58
    // with two gaps of 4 take 182 of that height.
    GameObject* items = Fill(Ui("Items", expanded), {8, 8});
    auto* column = items->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 4;
    column->childForceExpandHeight = false;
    GameObject* rowTemplate = Place(Ui("RowTemplate", host), {0.5f, 0.5f}, {0, 0}, {254, 58});
    rowTemplate->SetActive(false);
    auto* item = rowTemplate->AddComponent<MatchObjectiveItemView>();
    // Title and requirement hang from the right, progress and reward from the left: 190 + 56 plus
    // a margin of 4 on both sides is exactly the 254 of the row.
    item->titleLabel = Label(Place(Ui("Title", rowTemplate), {1.0f, 1.0f}, {-4, 0}, {190, 24}), "", 18);
    item->titleLabel->horizontalAlignment = engine::HorizontalAlign::Right;
    item->requirementLabel = Label(Place(Ui("Requirement", rowTemplate), {1.0f, 1.0f}, {-4, -22}, {190, 18}), "", 14,
                                   {0.7f, 0.76f, 0.88f, 1.0f});
    item->requirementLabel->horizontalAlignment = engine::HorizontalAlign::Right;
    item->progressLabel = Label(Place(Ui("Progress", rowTemplate), {0.0f, 1.0f}, {4, 0}, {56, 24}), "", 16);
    item->xpLabel = Label(Place(Ui("Xp", rowTemplate), {0.0f, 1.0f}, {4, -22}, {56, 18}), "", 14,
                          {1.0f, 0.84f, 0.3f, 1.0f});
    Picture(Place(Ui("Back", rowTemplate), {0.5f, 0.0f}, {0, 2}, {246, 8}), art.Hud("bar_back"));
    item->progressFill = Picture(Place(Ui("Fill", rowTemplate), {0.5f, 0.0f}, {0, 2}, {246, 8}), art.Hud("bar_fill"),
                                 {0.34f, 0.5f, 1.0f, 1.0f});
    item->progressFill->type = engine::Image::Type::Filled;
    GameObject* check = Place(Ui("Check", rowTemplate), {0.0f, 0.5f}, {62, 6}, {22, 22});
    Picture(check, art.Hud("mark_check"));
    // Shares its place with the check mark. That works because an objective cannot be passed and
    // failed at once, so Bind shows at most one of them.
    GameObject* cross = Place(Ui("Cross", rowTemplate), {0.0f, 0.5f}, {62, 6}, {22, 22});
    Picture(cross, art.Hud("mark_cross"));
    item->completedCheckmark = check;
    item->failedIndicator = cross;

    // The announcement over the panel.
    GameObject* popup = Place(Ui("Popup", host), {0.5f, 1.0f}, {0, 12}, {270, 58});
    // With the pivot at the bottom the announcement stands above the panel, its lower edge 12 over
    // the host's top.
    Rect(popup)->SetPivot({0.5f, 0.0f});
    // The notifier takes its resting place from the rect when it first wakes, so the position has
    // to be final before the popup is activated.
    popup->SetActive(false);
    auto* notifier = popup->AddComponent<MatchObjectivePopupNotifier>();
    notifier->canvasGroup = popup->AddComponent<engine::CanvasGroup>();
    notifier->popupRect = Rect(popup);
    Picture(popup, art.Hud("toast_panel"));
    notifier->titleText = Label(Place(Ui("Title", popup), {1.0f, 0.5f}, {-14, 0}, {170, 30}), "", 18);
    notifier->titleText->horizontalAlignment = engine::HorizontalAlign::Right;
    notifier->infoText = Label(Place(Ui("Info", popup), {0.0f, 0.5f}, {40, 0}, {70, 30}), "", 18,
                               {1.0f, 0.84f, 0.3f, 1.0f});
    GameObject* checkmark = Place(Ui("Check", popup), {0.0f, 0.5f}, {12, 0}, {24, 24});
    notifier->checkmarkImage = Picture(checkmark, art.Hud("mark_check"));
    // On the same spot as the check mark; the notifier enables the image that fits the result and
    // disables the other.
    GameObject* failed = Place(Ui("Cross", popup), {0.0f, 0.5f}, {12, 0}, {24, 24});
    notifier->failedImage = Picture(failed, art.Hud("mark_cross"));
    // The notifier writes an empty text here and shows the reward in `infoText`, so the tiny box
    // is enough.
    notifier->xpText = Label(Place(Ui("Xp", popup), {0.0f, 0.5f}, {110, 0}, {10, 10}), "", 12);

    // Added while the host is still inactive. Its OnEnable hooks the toggle button, so the fields
    // must be filled before the host is activated at the end.
    auto* view = host->AddComponent<MatchObjectivesHUDView>();
    view->panelRoot = panel;
    view->minimizedRoot = minimized;
    view->expandedRoot = expanded;
    view->toggleButton = toggle;
    view->minimizedSummaryText = summary;
    view->minimizedBarsContainer = bars;
    view->miniBarTemplate = barTemplate;
    view->itemsContainer = items;
    view->itemTemplate = rowTemplate;
    view->popupNotifier = notifier;
    host->SetActive(true);
    model.matchObjectivesHUDView = view;
}

} // namespace

// Creates new objects on each call and does not look for earlier ones, so call it once per scene.
// The content types are registered first, ahead of the pickers and listeners that show that
// content.
void BuildMatchHUD(match::GameplayModel& model, GameObject* canvas, GameObject* hudObject) {
    RegisterEmoteContentTypes();
    economy::RegisterItemCellContentTypes(); // the sentence rows' pool
    Art art;
    // Asking for the key first makes the atlas optional: without it `art.hud` stays null and the
    // pictures fall back to plain plates. The other two atlases follow the same pattern.
    if (AssetLoader::KeyExists<engine::SpriteAtlas>("match_hud")) {
        art.hud = AssetLoader::LoadAsset<engine::SpriteAtlas>("match_hud");
    }
    if (AssetLoader::KeyExists<engine::SpriteAtlas>("balls")) {
        art.balls = AssetLoader::LoadAsset<engine::SpriteAtlas>("balls");
    }
    if (AssetLoader::KeyExists<engine::SpriteAtlas>("ui_skin")) {
        art.skin = AssetLoader::LoadAsset<engine::SpriteAtlas>("ui_skin");
    }
    model.player1Balls = Rack(canvas, "Player1Balls", true, art);
    model.player2Balls = Rack(canvas, "Player2Balls", false, art);
    // The index is the ball number, 0 to 15, so a missing sprite is stored as null and not
    // skipped. Clearing first keeps a second build from appending 16 more entries behind the old
    // ones.
    model.ballSprites.clear();
    for (int id = 0; id <= 15; ++id) {
        model.ballSprites.push_back(art.balls ? art.balls->GetSprite("ball_" + std::to_string(id)) : nullptr);
    }
    GameObject* stake = Place(Ui("Stake", canvas), {0.5f, 1.0f}, {0, -28}, {170, 44});
    Picture(stake, art.Hud("stake_plate"));
    engine::Text* amount = Label(Place(Ui("Amount", stake), {0.5f, 0.5f}, {16, 0}, {120, 40}), "", 24,
                                 {1.0f, 0.9f, 0.55f, 1.0f});
    amount->direction = engine::TextDirection::RightToLeft; // the grouped digits read in natural order
    model.gameAmount = amount;

    GameObject* leave = Place(Ui("LeaveButton", canvas), {0.0f, 0.0f}, {24, 14}, {56, 56});
    model.leaveButton = MakeButton(leave, Picture(leave, art.Hud("leave_button")));

    Pickers(model, canvas, art);
    model.player1SentenceOverlay = Bubble(canvas, "Player1Sentence", true, art);
    model.player2SentenceOverlay = Bubble(canvas, "Player2Sentence", false, art);
    model.player1EmoteAnchor = EmoteAnchor("Player1EmoteAnchor", true);
    model.player2EmoteAnchor = EmoteAnchor("Player2EmoteAnchor", false);
    WaitingCover(model, canvas, art);
    Objectives(model, canvas, art);

    GameObject* listeners = GameObject::Create("InteractionListeners");
    // Inactive until the emote scale is set, so the listeners wake with their fields in place.
    listeners->SetActive(false);
    auto* emotes = listeners->AddComponent<EmoteInteractionListener>();
    emotes->emoteScale = kEmoteScale;
    listeners->AddComponent<SentenceInteractionListener>();
    listeners->SetActive(true);

    // Added after the model has received the parts above. The component does its set-up in
    // Initialize, which is called separately.
    model.hudManager = hudObject->AddComponent<HUDManager>();
}

} // namespace hud
