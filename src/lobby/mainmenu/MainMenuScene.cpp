/*
 * Ties the lobby's component types to the names that templates use, and gives the scene manager a
 * function that builds the lobby scene. RegisterMainMenuScene is the way in: its first call
 * registers the components, and then the scene name is bound to Build. When the scene loads, Build
 * instantiates a single template, and the registered names let that template fill fields and reach
 * click methods. The components therefore have to be registered before the scene is first loaded,
 * and the order inside RegisterMainMenuScene sees to that.
 */
#include "lobby/mainmenu/MainMenuScene.h"

#include "economy/currency/ui/CurrencyDisplayUI.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Configuration.h"
#include "foundation/widgets/UserAvatarButton.h"
#include "foundation/widgets/PatrolMove.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/ui/UIType.h"
#include "foundation/widgets/WidgetComponents.h"
#include "lobby/gametable/GameTablesDialog.h"
#include "lobby/mainmenu/LobbyPageButtons.h"
#include "lobby/mainmenu/MainMenuController.h"
#include "lobby/mainmenu/PatrolMovePlayPauseButton.h"
#include "lobby/mainmenu/PlayerProfileGadget.h"
#include "lobby/mainmenu/VFXSpawnPointMainMenu.h"
#include "net/socket/NavigateToGame.h"

#include <string>
#include <utility>
#include <vector>

namespace lobby {

namespace {

using Zolt::UI::Controller::UIShowType;
using Zolt::UI::Controller::Example::UIType;

// Gets the names for the UIToShow field by probing the values 0 to 255 instead of keeping a second
// table by hand. A new page type appears here by itself as long as ToString and ParseUIType both
// know it and its value stays below 256.
std::vector<std::pair<std::string, UIType>> PageNames() {
    std::vector<std::pair<std::string, UIType>> names;
    for (int i = 0; i < 256; ++i) {
        const auto type = static_cast<UIType>(i);
        const std::string_view name = Zolt::UI::Controller::Example::ToString(type);
        // A value is kept only if its name parses back to that same value. If 7 and 9 shared a
        // name and it parsed to 7, then 9 would be left out, so a name can't appear twice in the
        // list.
        if (!name.empty() && Zolt::UI::Controller::Example::ParseUIType(name) == type) {
            names.emplace_back(std::string(name), type);
        }
    }
    return names;
}

// T has to be ShowPageUIButton or derive from it, because the member pointers below belong to that
// class.
template <class T>
void PageButtonFields(engine::ComponentTypeBuilder<T>& b) {
    Zolt::UI::Controller::Example::ButtonFields(b);
    // Unlike the page names, the show modes are written out by hand, so a new mode needs an entry
    // here before a template can name it.
    b.Enum("UIToShow", &ShowPageUIButton::UIToShow, PageNames())
        .Enum("UIShowType", &ShowPageUIButton::UIShowType,
              {{"DONT_SHOW_IF_OTHERS_SHOWING", UIShowType::DONT_SHOW_IF_OTHERS_SHOWING},
               {"REPLACE_CURRENT", UIShowType::REPLACE_CURRENT},
               {"STACK", UIShowType::STACK},
               {"SHOW_PREVIOUS", UIShowType::SHOW_PREVIOUS},
               {"OVER_CURRENT", UIShowType::OVER_CURRENT}});
}

void RegisterComponents() {
    RegisterGameTablePages();
    // The matchmaking page's registration makes this same call, so it has to tolerate being
    // reached more than once.
    foundation::RegisterWidgetComponents();
    auto& r = engine::ComponentRegistry::Shared();
    // The strings are the contract with the template. Renaming a C++ member is harmless while its
    // string stays, but changing a string cuts off the templates that use it.
    r.Register<MainMenuController>("MainMenuController")
        .Field("_mainMenuBG", &MainMenuController::_mainMenuBG)
        .Field("_bgFadeDuration", &MainMenuController::_bgFadeDuration)
        .Field("_profileGadget", &MainMenuController::_profileGadget)
        .Method("OnPlayOfflineClick", &MainMenuController::OnPlayOfflineClick)
        .Method("OnOpenPageClick", &MainMenuController::OnOpenPageClick)
        .Method("Signout", &MainMenuController::Signout)
        .Method("ShowComingSoonDialog", &MainMenuController::ShowComingSoonDialog);
    r.Register<NavigateToGame>("NavigateToGame");
    r.Register<PlayerProfileGadget>("PlayerProfileGadget")
        .Field("avatar", &PlayerProfileGadget::avatar)
        .Field("playerName", &PlayerProfileGadget::playerName)
        .Field("playerId", &PlayerProfileGadget::playerId)
        .Field("level", &PlayerProfileGadget::level)
        .Field("xp", &PlayerProfileGadget::xp)
        .Field("xpProgress", &PlayerProfileGadget::xpProgress);
    {
        // The builder gets a name because PageButtonFields takes it by non-const reference; the
        // braces let the next button reuse that name.
        auto b = r.Register<ShowAchievementsUIButton>("ShowAchievementsUIButton");
        PageButtonFields(b);
        // Both fields are inherited, so the member pointers name the base class that declares
        // them.
        b.Field("callToActionAnimator", &ClaimIndicatorUIButton::callToActionAnimator)
            .Field("claimIndicator", &ClaimIndicatorUIButton::claimIndicator);
    }
    {
        auto b = r.Register<ShowMissionsUIButton>("ShowMissionsUIButton");
        PageButtonFields(b);
        b.Field("callToActionAnimator", &ClaimIndicatorUIButton::callToActionAnimator)
            .Field("claimIndicator", &ClaimIndicatorUIButton::claimIndicator);
    }
    {
        auto b = r.Register<ShowFreeCoinsUIButton>("ShowFreeCoinsUIButton");
        PageButtonFields(b);
        b.Field("callToActionAnimator", &ShowFreeCoinsUIButton::callToActionAnimator);
    }
    {
        auto b = r.Register<ShowLeaderboardUIButton>("ShowLeaderboardUIButton");
        PageButtonFields(b);
    }
    {
        auto b = r.Register<PatrolMovePlayPauseButton>("PatrolMovePlayPauseButton");
        // This button opens no page, so it takes the plain button fields without UIToShow and
        // UIShowType.
        Zolt::UI::Controller::Example::ButtonFields(b);
        b.Field("_stateImage", &PatrolMovePlayPauseButton::_stateImage)
            .Field("_playSprite", &PatrolMovePlayPauseButton::_playSprite)
            .Field("_pauseSprite", &PatrolMovePlayPauseButton::_pauseSprite)
            .Field("_playColor", &PatrolMovePlayPauseButton::_playColor)
            .Field("_pauseColor", &PatrolMovePlayPauseButton::_pauseColor);
    }
    r.Register<VFXSpawnPointMainMenu>("VFXSpawnPointMainMenu");
    // The balance beside the shop button: the currency library's display, its currency named by id.
    r.Register<Qarn::Economy::UI::CurrencyDisplayUI>("LobbyCoinBalance")
        .Field("amountText", &Qarn::Economy::UI::CurrencyDisplayUI::amountText)
        .Setter<std::string>("currency", [](Qarn::Economy::UI::CurrencyDisplayUI& c, std::string id) {
            // The id is resolved when the setter runs and the definition is stored in its place,
            // so the currency configuration has to be loadable by the time the template is
            // applied.
            c.currencyDefinition = Qarn::Economy::Configuration::Load().GetCurrency(id);
        });
}

// Returns nothing, so the scene manager doesn't hear of a template that can't be built; the log
// line is the sign of it.
void Build(engine::Scene&) {
    if (!engine::ContentCatalogue::Shared().Instantiate(MainMenuScene::TemplateKey)) {
        engine::Log::Error(std::string("[MainMenu] The lobby scene's template '") + MainMenuScene::TemplateKey +
                           "' was not built.");
    }
}

} // namespace

void RegisterMainMenuScene() {
    // A function-local static runs its initialiser on the first call only, so repeated calls don't
    // register the components again.
    static const bool once = [] {
        RegisterComponents();
        return true;
    }();
    (void)once;
    // This stands outside the guard and runs at each call, with the same name and the same
    // builder.
    engine::SceneManager::RegisterScene(MainMenuScene::Name, &Build);
}

} // namespace lobby
