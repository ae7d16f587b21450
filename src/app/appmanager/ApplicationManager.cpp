/*
 * Runs the boot from one root object that outlives scene loads. Awake tells the first root from
 * later copies; Start restores the app state, builds the router with its start-up operations and
 * enters Boot. Boot passes through consent, the VPN check, a first navigation and the entry
 * intent, follows the sign-in page while that is the entry, and then raises OnBootstrapComplete.
 * State and router live in the registry, where a later copy of the scene finds them to boot the
 * first root again. The waits are coroutines ended by cancellation tokens.
 */
#include "app/appmanager/ApplicationManager.h"

#include "foundation/vpndetection/VpnDetectionService.h"
#include "app/bootstrapper/AppBootstrapper.h"
#include "app/consent/ConsentDialog.h"
#include "app/operations/AuthenticateUserOperation.h"
#include "app/operations/CheckForceUpdateOperation.h"
#include "app/operations/GetAppSettingsOperation.h"
#include "app/operations/InitializeNetworkOperation.h"
#include "app/operations/InitializeSocketOperation.h"
#include "app/routing/EmptyIntent.h"
#include "app/routing/EntryIntentResolver.h"
#include "app/routing/LoginIntent.h"
#include "app/routing/RoutePlanExecutor.h"
#include "app/scenes/AddressableSceneLoader.h"
#include "app/uihost/UIHostAdapter.h"
#include "base/Format.h"
#include "base/StaticResets.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/TaskDelay.h"
#include "foundation/audio/MusicPlayer.h"
#include "foundation/currency/Configuration.h"
#include "foundation/currency/Economy.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDB.h"
#include "foundation/ui/DelegateExtensions.h"
#include "foundation/ui/UIController.h"
#include "net/auth/Authenticator.h"
#include "net/auth/EconomyStorage.h"
#include "net/socket/MorvixSocket.h"
#include "net/socket/NetworkManager.h"

namespace app {

namespace {
using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::RouteContext;
using Kavo::Navigation::Routing::RoutePlanExecutor;
using Tavrin::Network::Auth::Authenticator;
using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;
using Zolt::UI::Controller::Example::OkPopup;

// Persian texts of the warning popup: the title says that the VPN is on, the message asks the
// player to switch it off for a better and steadier game.
const char* const VpnTitle = "VPN روشن است";
const char* const VpnMessage = "برای تجربه بهتر و پایدارتر در بازی، لطفاً VPN خود را قطع کنید.";
const char* const CompleteLine = "[ApplicationManager] Bootstrap complete; OnBootstrapComplete raised.";
const char* const ConsentLine = "[ApplicationManager] Showing consent dialog — waiting for user acceptance.";

// The page by name, or null when it cannot be loaded.
engine::Task<engine::Ref<Zolt::UI::Controller::IUserInterface>> LoadPage(std::string name) {
    // Cancellation is passed on so that the waiting boot ends with it; any other standard
    // exception becomes a null page, and the caller decides. Consent stops the boot on null, the
    // VPN check tries again. The name is taken by value because the coroutine still needs it after
    // it has been suspended.
    try {
        co_return co_await UIController::GetDialogAsync(name);
    } catch (const engine::OperationCanceledException&) {
        throw;
    } catch (const std::exception& e) {
        engine::Log::Warning("[ApplicationManager] The page " + name + " could not be loaded: " + e.what());
        co_return engine::Ref<Zolt::UI::Controller::IUserInterface>();
    }
}

// Fills an empty slot with a default context, so callers need no null check. The reference points
// into the registry's object and is good only until the slot is replaced.
const AppLaunchContext& LaunchContext() {
    auto& context = Registry::SingletonRegister<AppLaunchContext>::instance();
    if (!context) {
        context = std::make_shared<AppLaunchContext>();
    }
    return *context;
}

engine::Task<void> WaitWhileShowing(std::string page, engine::CancellationToken ct) {
    // Looks once a frame and returns at once if the page is not showing, so the page has to be
    // shown before this is called. A cancelled token ends the wait through NextFrame.
    while (UIController::IsDialogShowing(page)) {
        co_await engine::NextFrame(ct);
    }
}
} // namespace

void ApplicationManager::Awake() {
    // The flag is static: once the first root has set it, every later Awake in the process takes
    // the copy's path, until ResetForTests clears it.
    if (_appRun) {
        // A later copy of the boot scene: the first root boots again with this scene's cancel object.
        copy_ = true;
        if (instance_ != nullptr) {
            instance_->cancelationGO = cancelationGO;
            // The copy builds nothing of its own and passes on what StartAsync registered. If
            // either is still missing, Boot logs an error and ends.
            instance_->Boot(Registry::SingletonRegister<AppState>::instance(),
                            Registry::SingletonRegister<AppRouter>::instance())
                .Forget();
        }
        // From here on copy_ keeps OnEnable, Start and Update from acting for this object, should
        // they still be called before it is gone.
        engine::Object::Destroy(GetGameObject());
        return;
    }
    _appRun = true;
    instance_ = this;
    engine::GameObject::DontDestroyOnLoad(GetGameObject());
    engine::Log::Info(base::Format("{0} = {1}", "_appRun", "True"));
    // Start passes the player to the route context, so it has to exist by the end of Awake.
    EnsureMusicPlayer();
}

void ApplicationManager::EnsureMusicPlayer() {
    if (_musicPlayer) {
        return;
    }
    using RedesignScripts::AudioManager::MusicPlayer;
    // A player already placed under the root is preferred; one is created only when there is none.
    if (auto* child = GetComponentInChildren<MusicPlayer>(true)) {
        _musicPlayer = {std::shared_ptr<Kavo::Navigation::Routing::IMusicPlayer>(), child}; // owned by its object
        return;
    }
    engine::GameObject* go = engine::GameObject::Create("[MusicPlayer]");
    // As a child of the root, the player is kept through scene loads along with it.
    go->GetTransform()->SetParent(GetTransform(), false);
    // The audio source is added before the player, so it is already on the object when the player
    // is set up.
    go->AddComponent<engine::AudioSourceComponent>();
    // The empty first pointer makes a shared pointer that counts and deletes nothing. It is valid
    // only while the game object lives.
    _musicPlayer = {std::shared_ptr<Kavo::Navigation::Routing::IMusicPlayer>(), go->AddComponent<MusicPlayer>()};
}

void ApplicationManager::OnEnable() {
    // A zero id means not subscribed. The check keeps one sign-in from creating the currencies
    // twice, and copies do not listen at all.
    if (copy_ || signedIn_ != 0) {
        return;
    }
    signedIn_ = Authenticator::OnUserSignedIn.Subscribe([this](const auto& user) { CreateCurrencies(user); });
}

void ApplicationManager::OnDisable() {
    // The handler captures this object, so it must not stay subscribed after the object is
    // disabled; resetting the id lets OnEnable subscribe again.
    if (signedIn_ != 0) {
        Authenticator::OnUserSignedIn.Unsubscribe(signedIn_);
        signedIn_ = 0;
    }
}

void ApplicationManager::Start() {
    if (!copy_) {
        StartAsync().Forget();
    }
}

void ApplicationManager::Update() {
    // Only the root ticks the registry, so a copy alive in the same frame does not advance it
    // twice.
    if (!copy_) {
        Registry::Tick();
    }
}

engine::Task<void> ApplicationManager::StartAsync() {
    std::shared_ptr<AppState> state;
    // A state stored on the device wins over the one in the registry, and a new one is made only
    // if both are missing.
    if (std::optional<AppState> stored = foundation::LocalDB::Queries::GetAppState()) {
        state = std::make_shared<AppState>(std::move(*stored));
    } else {
        state = Registry::SingletonRegister<AppState>::instance();
        if (!state) {
            state = std::make_shared<AppState>();
        }
    }
    // The registry, the sign-in operation, the bootstrapper and the route context all share this
    // one object, so a change made by one is seen by the others.
    Registry::SingletonRegister<AppState>::instance() = state;

    auto scenes = std::make_shared<AddressableSceneLoader>();
    auto ui = std::make_shared<Kavo::Navigation::Routing::UIHostAdapter>();
    // The operations are given by position, so their order must match the fields of
    // StartupRunner::Operations.
    auto ops = std::make_shared<StartupRunner::Operations>(StartupRunner::Operations{
        std::make_shared<InitializeNetworkOperation>(), std::make_shared<CheckForceUpdateOperation>(),
        std::make_shared<AuthenticateUserOperation>(state), std::make_shared<GetAppSettingsOperation>(),
        std::make_shared<InitializeSocketOperation>()});
    auto bootstrapper = std::make_shared<AppBootstrapper>(state, ops);
    auto context = std::make_shared<RouteContext>(scenes, ui, state, bootstrapper, _musicPlayer);
    Registry::SingletonRegister<RouteContext>::instance() = context;
    auto executor = std::make_shared<RoutePlanExecutor>(context);
    auto router = std::make_shared<AppRouter>(context, executor);
    // Registered before the boot starts, because a later copy of the scene takes the router from
    // here.
    Registry::SingletonRegister<AppRouter>::instance() = router;
    co_await Boot(state, router);
}

// Can run more than once on the same root, once for each later copy of the boot scene.
engine::Task<void> ApplicationManager::Boot(std::shared_ptr<AppState> state, std::shared_ptr<AppRouter> router) {
    if (!state || !router) {
        engine::Log::Error("[ApplicationManager] Boot without an app state or a router.");
        co_return;
    }
    try {
        // A repeated boot may arrive while the router is still busy; it waits for that navigation
        // to end before it shows anything.
        co_await router->WaitForNavigationCompleteAsync();
        co_await EnsureConsentAcceptedAsync();
        co_await EnsureVpnDisconnectedBeforeBootstrapAsync();
        // The first navigation is tied to the boot scene's cancel object, so it ends when that
        // object is destroyed. Without one, the root's own token is used, which lasts far longer.
        engine::CancellationToken first =
            cancelationGO ? cancelationGO->GetCancellationTokenOnDestroy() : GetCancellationTokenOnDestroy();
        if (!cancelationGO) {
            engine::Log::Warning("[ApplicationManager] no cancel object in the boot scene: the first navigation "
                                 "ends only with the root");
        }
        co_await router->NavigateAsync(std::make_shared<Kavo::Navigation::Intents::EmptyIntent>(), first);
        // A navigation may return normally although its token was cancelled; this check turns that
        // into the exception handled below, so the boot does not go on.
        first.ThrowIfCancellationRequested();

        const engine::CancellationToken own = GetCancellationTokenOnDestroy();
        // Resolved after the first navigation, so that the choice rests on the state as that
        // navigation left it.
        std::shared_ptr<Kavo::Navigation::Intents::Intent> intent = Kavo::Navigation::Intents::EntryIntentResolver::Resolve(
            LaunchContext(), *state);
        // Nobody listens to the sign-in page's close otherwise: follow it until the entry is somewhere else.
        while (true) {
            co_await router->NavigateAsync(intent, own);
            own.ThrowIfCancellationRequested();
            // Any entry but the sign-in page ends the loop. A signed-out player may go round
            // twice: first the sign-in intent, then, once that page has closed, the freshly
            // resolved one.
            if (intent->Id() != Kavo::Navigation::Intents::LoginIntent::IntentId) {
                break;
            }
            std::shared_ptr<Kavo::Navigation::Intents::Intent> next = co_await FollowSignIn(state, router, own);
            // Null means that the sign-in page never opened. The loop ends there, and the boot
            // still counts as complete.
            if (!next) {
                break;
            }
            intent = std::move(next);
        }
        // Raised once for each boot that gets this far, so handlers must cope with being called
        // again after a second boot. A cancelled boot does not reach it.
        if (OnBootstrapComplete.HasHandlers()) {
            Zolt::UI::Controller::DelegateExtensions::SafeInvoke(OnBootstrapComplete);
        }
        engine::Log::Info(CompleteLine);
    } catch (const engine::OperationCanceledException&) {
        // Only cancellation ends quietly here; other errors, such as a consent page that failed to
        // load, leave Boot as exceptions.
        engine::Log::Info("Initial navigation was canceled.");
    }
}

engine::Task<std::shared_ptr<Kavo::Navigation::Intents::Intent>> ApplicationManager::FollowSignIn(
    std::shared_ptr<AppState> state, std::shared_ptr<AppRouter>, engine::CancellationToken ct) {
    const char* const page = AuthenticateUserOperation::LoginPage;
    // For a page that is not showing, the wait below would return at once, and Boot could navigate
    // to sign-in again and again without a pause.
    if (!UIController::IsDialogShowing(page)) {
        engine::Log::Error("[ApplicationManager] The sign-in page did not open; the entry stays where it is.");
        co_return nullptr;
    }
    co_await WaitWhileShowing(page, ct);
    // The page may also close without a sign-in. The socket is then left alone, and the intent
    // resolved below can lead back to sign-in. A socket already connected is not started again.
    if (Authenticator::User() && !MorvixSocket::Instance().IsConnected()) {
        if (NetworkManager::instance == nullptr) {
            engine::Log::Error("[ApplicationManager] No network manager: the match socket cannot start.");
        } else if (!co_await NetworkManager::instance->InitializeAsync(ct)) {
            // A socket that fails to start is only logged; the player still goes on to the entry.
            engine::Log::Error("[ApplicationManager] The match socket did not start after the sign-in.");
        }
    }
    co_return Kavo::Navigation::Intents::EntryIntentResolver::Resolve(LaunchContext(), *state);
}

engine::Task<void> ApplicationManager::EnsureConsentAcceptedAsync() {
    if (ConsentDialog::IsConsentAccepted()) {
        co_return;
    }
    const engine::CancellationToken ct = GetCancellationTokenOnDestroy();
    const engine::Ref<Zolt::UI::Controller::IUserInterface> page = co_await LoadPage(ConsentDialog::PageName);
    // A page of another type gives null here and is treated like one that failed to load.
    auto* consent = page ? dynamic_cast<ConsentDialog*>(page.Get()) : nullptr;
    if (consent == nullptr) {
        // Going on would count as consent: the boot stops here.
        engine::Log::Error("[ApplicationManager] The consent page failed to load; the boot cannot go on without "
                           "consent.");
        throw engine::InvalidOperationException("the consent page failed to load");
    }
    // Shown before the wait begins, since WaitWhileShowing returns at once for a page that is not
    // up.
    UIController::ShowDialog(consent, UIShowType::OVER_CURRENT);
    engine::Log::Info(ConsentLine);
    co_await WaitWhileShowing(ConsentDialog::PageName, ct);
}

engine::Task<void> ApplicationManager::EnsureVpnDisconnectedBeforeBootstrapAsync() {
    const engine::CancellationToken ct = GetCancellationTokenOnDestroy();
    // Each pass of this outer loop shows the popup once; the inner loop watches it until the VPN
    // is off or the player closes it.
    while (true) {
        ct.ThrowIfCancellationRequested();
        if (!VpnDetectionService::IsVpnLikelyActive()) {
            co_return;
        }
        const engine::Ref<Zolt::UI::Controller::IUserInterface> page = co_await LoadPage("OkPopup");
        auto* popup = page ? dynamic_cast<OkPopup*>(page.Get()) : nullptr;
        if (popup == nullptr) {
            // Without a popup the VPN is simply checked again after the pause, so the boot can
            // still go on once it is off.
            co_await engine::Delay(PopupRetryMs, ct);
            continue;
        }
        // The flag is shared with the popup's callback, which may run after this coroutine has
        // ended; a local variable would be gone by then.
        auto closed = std::make_shared<bool>(false);
        popup->FullFill(VpnTitle, VpnMessage, [closed](OkPopup::Result) { *closed = true; });
        UIController::ShowDialog(popup, UIShowType::OVER_CURRENT);
        engine::Log::Info("[ApplicationManager] VPN detected. Showing warning popup.");
        while (true) {
            ct.ThrowIfCancellationRequested();
            // Checked before the closed flag: if the player switches the VPN off and closes the
            // popup within the same interval, the boot goes on and the popup is not shown again.
            if (!VpnDetectionService::IsVpnLikelyActive()) {
                popup->Close();
                engine::Log::Info("[ApplicationManager] VPN disconnected. Closing warning popup.");
                co_return;
            }
            if (*closed) {
                engine::Log::Info("[ApplicationManager] VPN still active after popup close. Re-showing popup.");
                // Leaves only the inner loop; the outer one checks the VPN and loads the popup
                // again.
                break;
            }
            co_await engine::Delay(VpnPollMs, ct);
        }
    }
}

// Runs at every sign-in the root hears of and makes new definitions each time, so their instance
// ids differ from one sign-in to the next. A null user affects only the log line.
void ApplicationManager::CreateCurrencies(const Tavrin::Network::Auth::UserPtr& user) {
    engine::Log::Info(base::Format("[CURDBG] CreateCurrencies — user null? {0}, Coin={1}, Cash={2}",
                                   user ? "False" : "True", user ? std::to_string(user->Coin) : "",
                                   user ? std::to_string(user->Cash) : ""));
    auto coin = std::make_shared<Qarn::Economy::CurrencyDefinition>("COIN", "Coin", CoinMax, 0, false);
    auto cash = std::make_shared<Qarn::Economy::CurrencyDefinition>("CASH", "Cash", CashMax, 0, false);
    engine::Log::Info(base::Format("[CURDBG] CreateCurrencies — created coin def Id='{0}' instanceID={1}, cash def "
                                   "Id='{2}' instanceID={3}",
                                   coin->Id, coin->GetInstanceID(), cash->Id, cash->GetInstanceID()));
    const std::vector<std::shared_ptr<Qarn::Economy::CurrencyDefinition>> both{coin, cash};
    Qarn::Economy::Configuration::Load().UpdateCurrencies(&both);
    engine::Log::Info(base::Format("[CURDBG] CreateCurrencies — UpdateCurrencies done. GetCurrencies count={0}",
                                   Qarn::Economy::Configuration::Load().GetCurrencies().size()));
    // Done after the definitions are in the configuration, so both currencies are known there
    // before the storage is switched to the signed-in user's.
    Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Tavrin::Network::Auth::EconomyStorage>());
    engine::Log::Info("[CURDBG] CreateCurrencies — OverrideEconomyStorage done");
}

// Makes the next Awake count as the first again. It destroys nothing: a root that still exists has
// to be removed by the test itself.
void ApplicationManager::ResetForTests() {
    _appRun = false;
    instance_ = nullptr;
    OnBootstrapComplete.Clear();
}

namespace {
// The constant exists for its initializer, which adds the reset to the list during static
// initialization.
const bool resetAfterEachTest = base::StaticResets::Add("ApplicationManager", &ApplicationManager::ResetForTests);
} // namespace

} // namespace app
