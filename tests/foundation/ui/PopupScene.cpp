/*
 * Builds a fixed scene for picture tests: a lobby page put together in code, the dimming backdrop,
 * and one popup opened over them through UIHelper. BuildPopupScene first gets the UI host, then
 * adds the backdrop and the lobby, and opens the popup last, because the later parts rely on the
 * earlier ones. Time passes just through the step callback, so the caller decides how a frame is
 * run and the result is repeatable. The small helpers place objects, fetch skin sprites and add
 * text.
 */
#include "PopupScene.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/ui/UIController.h"
#include "foundation/ui/UserInterface.h"

#include <optional>
#include <string>

using namespace engine;

namespace pagetest {
namespace {

// Both anchors are the same point, so size is the object's real size and position its offset from
// that point of the parent. The cast is unchecked: go must carry a RectTransform, as objects from
// CreateUiObject do here.
RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 position) {
    auto* rt = static_cast<RectTransform*>(go->GetTransform());
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// Gives null when the atlas is not available; the callers assign the sprite without checking it.
SpritePtr Skin(const char* name) {
    auto h = ContentCatalogue::Shared().Load("ui_skin", AssetType::Atlas);
    auto atlas = h->Result<SpriteAtlas>();
    return atlas ? atlas->GetSprite(name) : nullptr;
}

Text* Label(GameObject* parent, const char* name, const std::string& text, float size, HorizontalAlign align) {
    GameObject* go = CreateUiObject(name, parent);
    auto* rt = static_cast<RectTransform*>(go->GetTransform());
    rt->SetAnchors({0, 0}, {1, 1});
    // The anchors span the parent, so this is a difference and not a size: the text is 32 units
    // narrower than its parent, for example 248 in a 280 wide menu button.
    rt->SetSizeDelta({-32, 0});
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = size;
    t->horizontalAlignment = align;
    return t;
}

void MenuButton(GameObject* parent, const char* name, const char* caption, float x, bool primary) {
    GameObject* go = CreateUiObject(name, parent);
    // Anchored to the bottom centre, with x as the sideways offset. At 170 and -170 the two 280
    // wide buttons leave a gap of 60 between them.
    Place(go, {0.5f, 0}, {280, 88}, {x, 70});
    go->AddComponent<Image>()->sprite = Skin(primary ? "button_primary" : "button_secondary");
    go->AddComponent<Button>();
    Label(go, "Label", caption, 32, HorizontalAlign::Center);
}

// The page under the popup: the table, a top bar with the player's coins, two menu buttons.
void BuildLobby() {
    GameObject* root = CreateUiObject("Lobby", nullptr);
    auto* rt = static_cast<RectTransform*>(root->GetTransform());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    auto* page = root->AddComponent<Zolt::UI::Controller::UserInterface>();
    // The lobby asks for no backdrop, so the dimming belongs to the popup that opens over it.
    page->_overlayBackground = false;
    // This page does not come from the factory, so its name has to be set by hand before it is
    // shown.
    page->SetPageName("Lobby");

    GameObject* back = CreateUiObject("Background", root);
    Place(back, {0.5f, 0.5f}, {1280, 720}, {0, 0});
    back->AddComponent<Image>()->color = {0.05f, 0.08f, 0.12f, 1};
    GameObject* table = CreateUiObject("Table", root);
    // On the 720 high canvas the table's top lies 274 above the centre, and the bar's lower edge
    // at 360 - 72 = 288, so the two do not touch.
    Place(table, {0.5f, 0.5f}, {1060, 608}, {0, -30});
    auto* tableImage = table->AddComponent<Image>();
    auto h = ContentCatalogue::Shared().Load("TABLE_OFFLINE_BOT", AssetType::Sprite);
    tableImage->sprite = h->Result<Sprite>();
    tableImage->preserveAspect = true;

    GameObject* bar = CreateUiObject("TopBar", root);
    Place(bar, {0.5f, 1}, {1280, 72}, {0, -36});
    bar->AddComponent<Image>()->color = {0.08f, 0.12f, 0.2f, 0.92f};
    Label(bar, "Title", "بازی آنلاین", 34, HorizontalAlign::Right);
    GameObject* coins = CreateUiObject("Coins", bar);
    Place(coins, {0, 0.5f}, {220, 56}, {150, 0});
    Label(coins, "Amount", "۱٬۲۵۰ سکه", 30, HorizontalAlign::Right);
    GameObject* coin = CreateUiObject("Coin", bar);
    Place(coin, {0, 0.5f}, {48, 48}, {40, 0});
    coin->AddComponent<Image>()->sprite = Skin("coin_small");

    MenuButton(root, "Play", "شروع بازی", 170, true);
    MenuButton(root, "Shop", "فروشگاه", -170, false);
    Zolt::UI::Controller::UIController::ShowDialog(page, Zolt::UI::Controller::UIShowType::STACK);
}

} // namespace

void BuildPopupScene(GoldenPopup which, const std::function<void(double)>& step, std::function<void(int)> onResult) {
    Zolt::UI::Controller::UIController::uiFactory();
    ContentCatalogue::Shared().Instantiate("UIOverlay");
    BuildLobby();
    // One frame for the lobby to open as the current page before the popup is stacked over it.
    step(1.0 / 60);
    if (which == GoldenPopup::Ok) {
        Sorvel::UI::UIHelper::ShowOkDialog("خطای شبکه", "اتصال اینترنت برقرار نیست. لطفاً اتصال خود را بررسی کنید.",
                                           [onResult](Sorvel::UI::UIHelper::OkResult r) {
                                               if (onResult) {
                                                   onResult(static_cast<int>(r));
                                               }
                                           });
    } else if (which == GoldenPopup::GetName) {
        Sorvel::UI::UIHelper::ShowChangeNameDialog("تغییر نام", "نام تازه‌ی خود را بنویسید.",
                                                   [onResult](std::optional<std::string> name) {
                                                       if (onResult) {
                                                           // This dialog yields an optional name and no enum,
                                                           // so the result is reduced to 1 for a name and 0 for
                                                           // none.
                                                           onResult(name ? 1 : 0);
                                                       }
                                                   });
    } else {
        Sorvel::UI::UIHelper::ShowYesNoDialog("اعتبار کافی نیست",
                                              "سکه کافی نیست.\nبرای خرید ارز به فروشگاه بروید؟",
                                              "برو به فروشگاه", "خیر", [onResult](Sorvel::UI::UIHelper::YesNoResult r) {
                                                  if (onResult) {
                                                      onResult(static_cast<int>(r));
                                                  }
                                              });
    }
    // 60 steps of 1/60 s make one second, enough for the popup's show animation to end, so the
    // picture does not catch it half faded.
    for (int i = 0; i < 60; ++i) {
        step(1.0 / 60);
    }
}

} // namespace pagetest
