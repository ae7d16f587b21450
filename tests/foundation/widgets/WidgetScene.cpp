/*
 * Builds an inventory page from code, with an avatar badge, a tab bar, a grid of priced items and
 * a card carousel, and stops it at a chosen moment for a picture to be taken. The helpers at the
 * top place boxes, stretched fills, sprites and labels; one function for each widget then
 * assembles it, and BuildWidgetScene calls them in order. Time moves solely through the step
 * callback, so the caller owns the clock. The widgets that read their parts on waking are built
 * inactive and activated once their fields are filled.
 */
#include "WidgetScene.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/widgets/CatalogCellBase.h"
#include "foundation/widgets/CatalogGridBase.h"
#include "foundation/widgets/UITabBar.h"
#include "foundation/widgets/UserAvatarButton.h"
#include "foundation/widgets/scroll/ScrollSnap.h"
#include "net/auth/Authenticator.h"

#include <string>
#include <vector>

using namespace engine;

namespace widgettest {
namespace {

// The cast holds for objects made by CreateUiObject, which is how this scene makes all of its
// objects.
RectTransform* R(GameObject* go) { return static_cast<RectTransform*>(go->GetTransform()); }

// A child at a rectangle of the parent: anchor point, size, position from it.
GameObject* Box(const char* name, GameObject* parent, Vector2 anchor, Vector2 size, Vector2 at) {
    GameObject* go = CreateUiObject(name, parent);
    // Equal anchors make the size delta the box's real size, whatever the size of the parent.
    R(go)->SetAnchors(anchor, anchor);
    R(go)->SetSizeDelta(size);
    R(go)->SetAnchoredPosition(at);
    return go;
}

// Covers the parent: the anchors sit on its corners and the size delta adds nothing, so the child
// follows when the parent changes size.
GameObject* Fill(const char* name, GameObject* parent) {
    GameObject* go = CreateUiObject(name, parent);
    R(go)->SetAnchors({0, 0}, {1, 1});
    R(go)->SetSizeDelta({0, 0});
    return go;
}

// Reads the result straight after asking for the atlas, without stepping time. When there is no
// atlas the answer is null, and the caller's image is left without a sprite.
SpritePtr FromAtlas(const char* atlas, const std::string& name) {
    auto h = ContentCatalogue::Shared().Load(atlas, AssetType::Atlas);
    auto a = h->Result<SpriteAtlas>();
    return a ? a->GetSprite(name) : nullptr;
}

// The text gets a child of its own that fills the parent, so the alignment works across the
// parent's whole width.
Text* Label(GameObject* parent, const std::string& text, float size, HorizontalAlign align, Color color = Color::White()) {
    auto* t = Fill("Label", parent)->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = size;
    t->horizontalAlignment = align;
    t->color = color;
    return t;
}

// The avatar is a sprite name in the first avatar atlas. The price is finished text, shown as it
// stands with no formatting.
struct Item {
    std::string avatar;
    std::string price;
};

class ItemCell : public foundation::CatalogCellBase<Item> {
public:
    Ref<Image> icon;
    Ref<engine::Text> price;  // qualified: MyButton has a Text() of its own
    // Uses icon and price without a check, so RequestCellForItem has to set both before the grid
    // binds the cell.
    void OnBind(const Item& item) override {
        icon->sprite = FromAtlas("avatar_pack_1", item.avatar);
        price->SetText(item.price);
    }
};

// Supplies the base grid with cells made on demand and destroyed on return; nothing is kept for
// reuse. Clicks and selection are passed on to the cell's own methods.
class ItemGrid : public foundation::CatalogGridBase<Item, ItemCell> {
public:
    ItemCell* RequestCellForItem(const Item&) override {
        GameObject* go = CreateUiObject("Cell", nullptr);
        go->AddComponent<Image>()->color = {0.13f, 0.2f, 0.3f, 1};
        go->AddComponent<Button>();
        auto* cell = go->AddComponent<ItemCell>();
        GameObject* highlight = CreateUiObject("Highlight", go); // a gold line along the cell's foot
        R(highlight)->SetAnchors({0, 0}, {1, 0});
        // A pivot on the lower edge makes the 6-unit line grow upwards from the foot, so it stays
        // inside the cell.
        R(highlight)->SetPivot({0.5f, 0});
        R(highlight)->SetSizeDelta({0, 6});
        highlight->AddComponent<Image>()->color = {1, 0.82f, 0.4f, 1};
        cell->selectedHighlight = highlight;
        // The picture is placed from the cell's right edge, the price and coin from its left. A
        // wider cell would open a gap between them instead of shifting either off its side.
        GameObject* icon = Box("Icon", go, {1, 0.5f}, {96, 96}, {-64, 0});
        cell->icon = icon->AddComponent<Image>();
        GameObject* price = Box("Price", go, {0, 0.5f}, {120, 48}, {84, 0});
        // Made empty; OnBind writes the price. Right alignment keeps the digits away from the coin
        // at the left.
        cell->price = Label(price, "", 26, HorizontalAlign::Right);
        GameObject* coin = Box("Coin", go, {0, 0.5f}, {36, 36}, {20, 0});
        coin->AddComponent<Image>()->sprite = FromAtlas("ui_skin", "coin_small");
        return cell;
    }
    void ReturnCell(ItemCell* cell) override { Object::Destroy(cell->GetGameObject()); }
    void BindCell(ItemCell* cell, const Item& item) override { cell->Bind(item); }
    HandlerId SubscribeClick(ItemCell* cell, ClickHandler handler) override { return cell->Subscribe(handler); }
    void UnsubscribeClick(ItemCell* cell, HandlerId id) override { cell->Unsubscribe(id); }
    void SetSelected(ItemCell* cell, bool selected) override { cell->SetSelected(selected); }
};

// Cards made in code: an avatar picture on a panel.
class CardFactory : public Scroll::ScrollSnapItemFactorySO {
public:
    Ref<Scroll::ScrollSnapItem> Create() override {
        static int n = 0;
        GameObject* go = CreateUiObject("Card", nullptr);
        R(go)->SetSizeDelta({160, 160});
        // The remainder is taken before the addition, so the names run from 010 to 015 and then
        // start over. The counter is static and outlives the factory: the first five cards are 010
        // to 014, and a second scene built in the same process would begin at 015.
        go->AddComponent<Image>()->sprite = FromAtlas("avatar_pack_1", "INVENTORY_AVATAR_0" + std::to_string(10 + n++ % 6));
        return go->AddComponent<Scroll::ScrollSnapItem>();
    }
};

// Fills the local database and the signed-in account first, then builds the badge. Initialize is
// not called, so the badge shows the local player from that data, and the level and name labels
// can start out empty.
void AvatarButton(GameObject* page) {
    foundation::LocalDB::Queries::User::UpdateEquippables(
        std::vector<Tavrin::Network::Api::UserEquippable>{
            {"1", "u", "INVENTORY", "INVENTORY_AVATAR", "INVENTORY_AVATAR_008", true},
            {"2", "u", "INVENTORY", "INVENTORY_FRAME", "INVENTORY_FRAME_003", true}},
        true);
    Tavrin::Network::Api::UserStats stats;
    stats.level = 12;
    foundation::LocalDB::Queries::User::UpdateStats(stats);
    Tavrin::Network::Api::UserProfile profile;
    profile.name = "سارا";
    foundation::LocalDB::Queries::User::UpdateProfile(profile);
    auto user = std::make_shared<Tavrin::Network::Models::User>();
    user->IsVIP = true;
    Tavrin::Network::Auth::Authenticator::SetUser(user);

    GameObject* root = Box("Avatar", page, {0, 0.5f}, {256, 256}, {210, 120});
    // Scaling the root shrinks all the parts together: the 256-unit badge covers 153.6 units and
    // its 320-unit frame 192, still reaching beyond the picture on each side.
    R(root)->SetLocalScale({0.6f, 0.6f, 1});
    root->SetActive(false);
    auto* b = root->AddComponent<foundation::UserAvatarButton>();
    b->mAvatar = Fill("Picture", root)->AddComponent<Image>();
    b->mFrame = Box("Frame", root, {0.5f, 0.5f}, {320, 320}, {0, 0})->AddComponent<Image>();
    GameObject* vip = Box("Vip", root, {0.5f, 1}, {160, 80}, {0, 10});
    vip->AddComponent<Image>()->sprite = FromAtlas("ui_skin", "vip_badge");
    b->mVipBadge = vip;
    GameObject* level = Box("Level", root, {1, 0}, {96, 96}, {-20, 20});
    auto* disc = level->AddComponent<Image>();
    disc->color = {0.2f, 0.55f, 0.95f, 1};
    b->mLevelContainer = level;
    b->mLevelText = Label(level, "", 48, HorizontalAlign::Center);
    GameObject* name = Box("Name", root, {0.5f, 0}, {420, 70}, {0, -90});
    b->mNameText = Label(name, "", 52, HorizontalAlign::Center);
    // Activated last, with the data stored and all the parts assigned.
    root->SetActive(true);
}

// Builds three captioned tabs and an indicator, wakes the bar, then starts a slide to the middle
// tab.
void TabBar(GameObject* page) {
    GameObject* bar = Box("Tabs", page, {1, 1}, {840, 90}, {-460, -60});
    bar->SetActive(false);
    auto* tabs = bar->AddComponent<foundation::UITabBar>();
    const char* captions[] = {"چوب‌ها", "آواتارها", "قاب‌ها"};
    const char* ids[] = {"cues", "avatars", "frames"};
    for (int i = 0; i < 3; ++i) {
        // Tabs run from right to left: -140, -420 and -700 from the bar's right edge. With 260 of
        // width in a step of 280 there is a gap of 20, and three steps fill the 840-unit bar.
        GameObject* t = Box(ids[i], bar, {1, 0.5f}, {260, 72}, {-140.f - 280 * i, 6});
        t->AddComponent<Image>()->sprite = FromAtlas("ui_skin", "button_secondary");
        auto* tab = t->AddComponent<foundation::Tab>();
        tab->tabId = ids[i];
        tab->indicatorTarget = R(t);
        Label(t, captions[i], 30, HorizontalAlign::Center);
        tabs->tabs.emplace_back(tab);
    }
    // Starts under the first tab. Sliding changes x alone, so the -40 set here remains the line's
    // height in the picture.
    GameObject* indicator = Box("Indicator", bar, {1, 0.5f}, {200, 8}, {-140, -40});
    indicator->AddComponent<Image>()->color = {1, 0.82f, 0.4f, 1};
    tabs->indicator = R(indicator);
    bar->SetActive(true);
    // Asks for a slide, not a jump, so the indicator still has 280 units to go and needs the later
    // steps to arrive.
    tabs->SelectTab("avatars", false);
}

ItemGrid* Grid(GameObject* page) {
    // Three columns take 3 * 260 + 2 * 20 = 820, exactly the width. The six items make two rows of
    // 130 with a gap of 20, 280 in all, which fits into 300.
    GameObject* content = Box("Grid", page, {1, 1}, {820, 300}, {-460, -270});
    auto* layout = content->AddComponent<GridLayoutGroup>();
    layout->cellSize = {260, 130};
    layout->spacing = {20, 20};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 3;
    auto* grid = content->AddComponent<ItemGrid>();
    // Must come before Populate, which makes no cells while the content is unset. Populate also
    // selects the first cell, so that one carries the gold line in the picture.
    grid->content = R(content);
    grid->Populate(std::vector<Item>{{"INVENTORY_AVATAR_001", "۲۵۰"},
                                     {"INVENTORY_AVATAR_002", "۴۰۰"},
                                     {"INVENTORY_AVATAR_003", "۱٬۲۰۰"},
                                     {"INVENTORY_AVATAR_004", "۹۰"},
                                     {"INVENTORY_AVATAR_005", "۶۰۰"},
                                     {"INVENTORY_AVATAR_006", "۳۵۰"}});
    return grid;
}

// Builds the scrolling view, its row of cards and the snapping on top. The view stays inactive
// until the calculator, pool, centre and starting index are set; the cards are created after it
// wakes.
Scroll::ScrollSnap* Carousel(GameObject* page) {
    GameObject* view = Box("Carousel", page, {1, 0}, {820, 200}, {-460, 120});
    view->SetActive(false);
    view->AddComponent<Image>()->color = {0.07f, 0.11f, 0.17f, 1};
    GameObject* viewport = Fill("Viewport", view);
    viewport->AddComponent<RectMask2D>();
    GameObject* content = CreateUiObject("Content", viewport);
    // The strip is tied to the viewport's left edge and takes its full height; with the pivot on
    // the left as well, added width extends it to the right.
    R(content)->SetAnchors({0, 0}, {0, 1});
    R(content)->SetPivot({0, 0.5f});
    R(content)->SetSizeDelta({0, 0});
    auto* layout = content->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 20;
    // With forced expansion off, spare room is not shared out among the cards, so they keep their
    // own spacing.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->childAlignment = TextAnchor::MiddleLeft;
    GameObject* center = Box("Center", view, {0.5f, 0.5f}, {4, 4}, {0, 0});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = R(content);
    scroll->viewport = R(viewport);
    scroll->vertical = false;
    // Without limits on the movement even the first and last cards can be brought to the centre.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    view->AddComponent<CanvasGroup>();
    auto* snap = view->AddComponent<Scroll::ScrollSnap>();
    snap->calculator = std::make_shared<Scroll::HorizontalScrollSnapCalculator>();
    snap->scrollingItemPool = std::make_shared<Scroll::ScrollSnapItemPoolSO>();
    // The factory is in place before the pool is enabled, so the pool has something to make cards
    // with from the start.
    snap->scrollingItemPool->_factory = std::make_shared<CardFactory>();
    snap->scrollingItemPool->Enable();
    snap->_centerObject = R(center);
    snap->alienOffset = 0;
    snap->startingIndex = 1;
    view->SetActive(true);
    // One set of fade objects serves all the cards. Away from the centre a card is drawn at 0.7 of
    // its size and darkened; the active one has full size and its own colours.
    auto scale = std::make_shared<Scroll::TransformFadeScaleSO>();
    scale->_fadeOutScale = {0.7f, 0.7f, 1};
    scale->_activeItemScale = {1, 1, 1};
    auto fades = std::make_shared<Scroll::TransformFadeSO>();
    fades->fadeSOs.push_back(scale);
    auto colour = std::make_shared<Scroll::ImageFadeColorSO>();
    colour->_fadeOutColor = {0.45f, 0.45f, 0.5f, 1};
    colour->_activeColor = {1, 1, 1, 1};
    auto images = std::make_shared<Scroll::ImageFadeSO>();
    images->fadeSOs.push_back(colour);
    // The fades are attached after creation, since the factory does not set them.
    for (auto& item : snap->InstantiateScrollingItems(5)) {
        item->fadeSO = fades;
        item->imagefadeSO = images;
    }
    return snap;
}

} // namespace

// Leaves the page in mid-animation on purpose: both the widgets' order and the number of steps
// decide what the picture holds. The callback receives seconds and is expected to advance one
// frame.
void BuildWidgetScene(const std::function<void(double)>& step) {
    GameObject* page = CreateUiObject("Inventory", nullptr);
    R(page)->SetAnchors({0, 0}, {1, 1});
    R(page)->SetSizeDelta({0, 0});
    page->AddComponent<Canvas>();
    auto* scaler = page->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Matches the 1280 by 720 screen of the golden test, where the canvas scale is therefore 1 and
    // layout units equal pixels.
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    Fill("Background", page)->AddComponent<Image>()->color = {0.06f, 0.09f, 0.14f, 1};
    step(1.0 / 60); // the canvas takes the screen's size before the widgets measure it
    AvatarButton(page);
    TabBar(page);
    Grid(page);
    Scroll::ScrollSnap* snap = Carousel(page);
    // 30 steps of 1/60 make half a second, run before the snap begins so that nothing but the
    // carousel is meant to be moving afterwards.
    for (int i = 0; i < 30; ++i) {
        step(1.0 / 60); // pictures in, the indicator slid under its tab
    }
    // The carousel was set to start at index 1, so this sends it two cards along.
    snap->SnapToIndex(3);
    // 12 / 60 = 0.2 s, well short of the end, which catches the cards between two resting places
    // with their size and colour partly changed.
    for (int i = 0; i < 12; ++i) {
        step(1.0 / 60); // 0.2 s of the 0.5 s snap
    }
}

} // namespace widgettest
