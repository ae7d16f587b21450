/*
 * Runs the main menu as reactions to events, heard only while it is enabled. A cleared screen
 * leads to a cold start once no navigation is running; an opened dialog cancels that request, and
 * if it is the GameTable page it also starts the lobby-ready chain, which shows at most one
 * prompt. Signing out or an expired token drops the socket and asks for a login, and the next
 * sign-in reconnects and reloads the scene. Two cancellation sources set the limits: one for the
 * current default-screen request, one for the controller's lifetime.
 */
#include "lobby/mainmenu/MainMenuController.h"

#include "foundation/state/RouteContext.h"
#include "base/Errors.h"
#include "base/StaticResets.h"
#include "economy/missions/MissionsManager.h"
#include "economy/offers/OfferTriggerEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/events/Simulation.h"
#include "foundation/navigation/Navigator.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDB.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/IUserInterface.h"
#include "foundation/ui/UIController.h"
#include "foundation/util/Utility.h"
#include "lobby/gametable/GameTableItem.h"
#include "lobby/mainmenu/PlayerProfileGadget.h"
#include "lobby/tableunlocked/TableUnlockedPopupDialog.h"
#include "match/offline/OfflineGameProvider.h"
#include "net/api/APIHandler.h"
#include "net/socket/MorvixSocket.h"
#include "net/socket/NavigateToGame.h"

#include <exception>
#include <vector>

namespace lobby {

namespace {

using Registry = Kavo::EventManager::Simulation;
using foundation::Navigator;
using Tavrin::Network::Auth::Authenticator;
using Zolt::UI::Controller::IUserInterface;
using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;

const std::string ComingSoonTitle = "به زودی";
const std::string ComingSoonText = "این بخش به زودی اضافه میشود، آماده بروزرسانی نسخه هیجان انگیز باشید.";

bool Navigating() { return Navigator::IsNavigating(); }

} // namespace

// Collects the scoped subscriptions, so that dropping one pointer in OnDisable destroys them
// together.
struct MainMenuController::Handlers {
    std::vector<engine::ScopedSubscription> subs;
};

void MainMenuController::OnEnable() {
    handlers_ = std::make_shared<Handlers>();
    auto& s = handlers_->subs;
    // The menu's own animation is started before OnAnyDialogOpened, whose lobby-ready chain can
    // ask for a further dialog.
    s.emplace_back(UIController::onDialogOpen, UIController::onDialogOpen.Subscribe([this](IUserInterface* page) {
        HideIfOverlayPageOpened(page);
        OnAnyDialogOpened(page);
    }));
    s.emplace_back(UIController::OnScreenClear, UIController::OnScreenClear.Subscribe([this] { ShowDefaultScreen(); }));
    s.emplace_back(Authenticator::OnUserSignedOut, Authenticator::OnUserSignedOut.Subscribe([this] { OnAuthStateChanged(); }));
    s.emplace_back(Authenticator::OnUserSignedIn,
                   Authenticator::OnUserSignedIn.Subscribe(
                       [this](const Tavrin::Network::Auth::UserPtr& user) { OnAuthStateChanged(user); }));
    s.emplace_back(Authenticator::OnTokenExpired, Authenticator::OnTokenExpired.Subscribe([this] { OnAuthStateChanged(); }));
    s.emplace_back(TableUnlockedPopupDialog::OnPopupClosed,
                   TableUnlockedPopupDialog::OnPopupClosed.Subscribe([] { OnTableUnlockedPopupClosed(); }));
    s.emplace_back(economy::MissionsManager::OnTaskClaimed,
                   economy::MissionsManager::OnTaskClaimed.Subscribe(
                       [this](const std::string& task, const std::string& item) { OnTaskClaimedRefreshLobby(task, item); }));
}

void MainMenuController::OnDisable() {
    handlers_.reset();
    // A waiting default-screen request ends with the enabled state, although lifetime_ would still
    // let it run.
    CancelDefaultScreen();
}

void MainMenuController::OnDestroy() {
    CancelDefaultScreen();
    lifetime_.Cancel();
}

void MainMenuController::Start() {
    // The callback is empty, so nothing in this method depends on the reply.
    Tavrin::Network::Api::APIHandler::GetUserProfile([](const auto&) {});
    LoadMainMenuBGAsync().Forget();
}

engine::Task<void> MainMenuController::LoadMainMenuBGAsync() {
    if (!_mainMenuBG) {
        co_return;
    }
    // The image can be destroyed while the icon loads, so this copy of the reference is tested
    // again after the wait. The tween's lambdas hold it for the same reason.
    engine::Ref<engine::Image> bg = _mainMenuBG;
    auto sprite = co_await ::AssetLoader::LoadIconAsync("mainmenuBG", GameTableItem::IconCategory);
    if (!sprite || !bg) {
        co_return;
    }
    bg->sprite = sprite;
    // The sprite goes in fully transparent, so the fade starts from nothing instead of a flash at
    // full alpha.
    bg->color.a = 0;
    // Once the image is gone the getter answers 1, the end value, and the setter does nothing.
    engine::Tweens::To([bg] { return bg ? bg->color.a : 1.0f; },
                       [bg](const float& a) {
                           if (bg) {
                               bg->color.a = a;
                           }
                       },
                       1.0f, _bgFadeDuration)
        ->SetEase(engine::Ease::OutQuad);
}

// True plays "Show" and false plays "Hide": the game table and the two popups keep the menu in
// view, while a page such as "Settings" hides it.
bool MainMenuController::ShowOrHide(IUserInterface* page) {
    const std::string& name = page->PageName();
    return name == "GameTable" || name == "OkPopup" || name == "YesNoPopup";
}

void MainMenuController::HideIfOverlayPageOpened(IUserInterface* page) {
    if (!page || page->PageName().empty()) {
        return;
    }
    auto* animator = GetGameObject()->GetComponent<engine::Animator>();
    StartRoutine(foundation::Utility::PlayAnimation(0, animator, ShowOrHide(page) ? "Show" : "Hide", nullptr));
}

void MainMenuController::CancelDefaultScreen() {
    if (_showDefaultScreenCts) {
        _showDefaultScreenCts->Cancel();
        _showDefaultScreenCts.reset();
    }
}

void MainMenuController::ShowDefaultScreen() {
    // The latest request replaces the one before it, so two of them do not wait side by side for
    // the same cold start.
    CancelDefaultScreen();
    _showDefaultScreenCts = std::make_unique<engine::CancellationTokenSource>();
    // Either source can stop the wait: a newer request or an opened dialog through the first,
    // destruction of the controller through the second.
    auto linked = engine::CancellationTokenSource::CreateLinkedTokenSource(
        {_showDefaultScreenCts->Token(), lifetime_.Token()});
    ShowDefaultScreenAsync(linked.Token()).Forget();
}

engine::Task<void> MainMenuController::ShowDefaultScreenAsync(engine::CancellationToken ct) {
    try {
        while (Navigating()) {
            co_await engine::Delay(50, engine::DelayType::DeltaTime, ct);
        }
        // The loop can end without a single wait, so the token is checked once more before a
        // navigation that it cannot recall.
        if (ct.IsCancellationRequested()) {
            co_return;
        }
        // Not tied to the request: once started the cold start runs to its end.
        Navigator::Navigate(Navigator::Destination::ColdStart);
        while (Navigating() && !ct.IsCancellationRequested()) {
            co_await engine::Delay(50, engine::DelayType::DeltaTime, ct);
        }
    } catch (const base::OperationCanceledException&) {
    }
}

void MainMenuController::OnAnyDialogOpened(IUserInterface* page) {
    // Some page is on screen now, so a default screen still waiting for its turn is no longer
    // needed.
    CancelDefaultScreen();
    if (page && page->PageName() == "GameTable") {
        TryFireLobbyReady();
    }
}

void MainMenuController::TryFireLobbyReady() {
    // Outside subscribers hear of the ready lobby before the controller picks its own prompt.
    OnLobbyReady.Raise();
    OnLobbyReadyInternal();
}

void MainMenuController::OnLobbyReadyInternal() {
    // The checks run by priority, and the first that applies ends the chain: table unlock, then
    // offer, then guest prompt. With both an offer pending and a guest prompt due, only the offer
    // is shown, and the prompt is considered again at the next GameTable opening.
    const auto pending = foundation::LocalDB::Queries::User::GetPendingTableUnlock();
    if (pending && !pending->empty()) {
        engine::Log::Info("[MainMenuController] Lobby ready but table unlock pending — deferring offer until unlock "
                          "popup closes.");
        return;
    }
    if (Tavrin::OfferEngine::OfferTriggerEngine::HasPendingOffer()) {
        Tavrin::OfferEngine::OfferTriggerEngine::ShowPendingOffer();
        return;
    }
    // With no hook installed the guest prompt is not shown.
    if (IsGuestPromptDue && IsGuestPromptDue()) {
        UIController::ShowDialogAsync("GuestRegistrationPopup", UIShowType::OVER_CURRENT);
    }
}

// Picks up the offer that OnLobbyReadyInternal put off for the unlock popup. The guest prompt is
// not considered on this path.
void MainMenuController::OnTableUnlockedPopupClosed() {
    engine::Log::Info("[MainMenuController] TableUnlockedPopup closed — showing deferred offer if any.");
    if (Tavrin::OfferEngine::OfferTriggerEngine::HasPendingOffer()) {
        Tavrin::OfferEngine::OfferTriggerEngine::ShowPendingOffer();
    }
}

void MainMenuController::OnAuthStateChanged() {
    DisconnectSocket();
    // Set before the login dialog is requested, since the sign-in handler acts only when it finds
    // this flag.
    _reloadOnNextSignIn = true;
    UIController::ShowDialogAsync("Login", UIShowType::OVER_CURRENT);
}

void MainMenuController::OnAuthStateChanged(const Tavrin::Network::Auth::UserPtr&) {
    // A sign-in that follows no sign-out or expired token changes neither the socket nor the
    // scene.
    if (!_reloadOnNextSignIn) {
        return;
    }
    // Cleared before the reload, so a repeated sign-in event does not start another one.
    _reloadOnNextSignIn = false;
    ConnectSocket();
    Navigator::Navigate(Navigator::Destination::ReloadCurrentScene, lifetime_.Token(), "Profile");
}

void MainMenuController::ConnectSocket() {
    // Standard exceptions are logged and go no further, so a socket failure does not keep
    // OnAuthStateChanged from reloading the scene.
    try {
        MorvixSocket& socket = MorvixSocket::Instance();
        // A connection still open is closed first, so that InitSocket and Connect start afresh for
        // the user who has just signed in.
        if (socket.IsConnected()) {
            socket.Disconnect();
        }
        engine::Log::Info("[MainMenu] Connecting socket on sign-up");
        socket.InitSocket();
        socket.Connect();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[MainMenu] Error connecting socket on sign-up: ") + e.what());
    }
}

void MainMenuController::DisconnectSocket() {
    // A failed disconnect is only logged, so the login dialog still opens after it.
    try {
        MorvixSocket& socket = MorvixSocket::Instance();
        if (socket.IsConnected()) {
            engine::Log::Info("[MainMenu] Disconnecting socket on sign-out");
            socket.Disconnect();
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[MainMenu] Error disconnecting socket on sign-out: ") + e.what());
    }
}

void MainMenuController::OnTaskClaimedRefreshLobby(const std::string&, const std::string&) {
    if (_profileGadget) {
        _profileGadget->Refresh();
    }
}

void MainMenuController::OnOpenPageClick() { UIController::ShowDialogAsync("Settings", UIShowType::OVER_CURRENT); }

void MainMenuController::Signout() { Tavrin::Network::Api::APIHandler::Signout(); }

void MainMenuController::ShowComingSoonDialog() {
    Sorvel::UI::UIHelper::ShowOkDialog(ComingSoonTitle, ComingSoonText, nullptr, UIShowType::OVER_CURRENT);
}

void MainMenuController::OnPlayOfflineClick() {
    const auto match = foundation::LocalDB::Queries::GetSampleMatchResponse();
    if (!match) {
        return;
    }
    const auto& context =
        Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    // The offline provider goes into the route state before OnMatchStart, so it is in place when
    // the match begins. Without a context or state this step is skipped and the match start is
    // still tried.
    if (context && context->State()) {
        context->State()->SetGameProvider(std::make_shared<match::OfflineGameProvider>());
    }
    if (auto* listener = GetGameObject()->GetComponent<NavigateToGame>()) {
        listener->OnMatchStart(*match);
    } else {
        engine::Log::Error("[MainMenu] No match-start listener on the lobby object: the offline match is not started.");
    }
}

// Both members are static and outlive a single controller, so old subscribers and the guest hook
// would otherwise stay in force for the next one.
void MainMenuController::ResetStatics() {
    OnLobbyReady.Clear();
    IsGuestPromptDue = nullptr;
}

} // namespace lobby

// Static initialisation registers the reset by name, before a controller has to exist.
const bool resetAfterEachTest = base::StaticResets::Add("MainMenuController", &lobby::MainMenuController::ResetStatics);
