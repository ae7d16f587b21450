/*
 * Runs the online game as a cycle of lobby and match, driven by OnlineMatchLoop::Update. Once the
 * lobby's status label exists, the loop lets the matchmaker begin or queue, and when a match is
 * reported it loads the match scene. A rise in the router's navigation count ends the match, and
 * after a delay the lobby is loaded again for the next queueing. Escape goes through Leave, which
 * may first have to leave a running match.
 */
#include "game/OnlineGame.h"

#include "app/routing/AppRouter.h"
#include "app/routing/RouteContext.h"
#include "app/state/AppState.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/events/Simulation.h"
#include "foundation/io/TextResources.h"
#include "game/OfflineGame.h"
#include "match/view/NetworkSyncModule.h"
#include "match/view/PoolGameView.h"
#include "match/view/PoolGameplayScene.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixSocket.h"

namespace game {
namespace {

using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::RouteContext;

engine::Ref<engine::Text> lobbyStatus;
std::shared_ptr<Kavo::Navigation::Routing::IMusicPlayer> music;

engine::Text* Label(engine::GameObject* canvas, const char* name, float y, float height, float size) {
    engine::GameObject* go = engine::CreateUiObject(name, canvas);
    auto* rect = static_cast<engine::RectTransform*>(go->GetTransform());
    // Stretched from 10 to 90 per cent of the canvas width with no extra width added below, so a
    // canvas 1000 wide gives a label 800 wide.
    rect->SetAnchors({0.1f, 0.5f}, {0.9f, 0.5f});
    rect->SetAnchoredPosition({0, y});
    rect->SetSizeDelta({0, height});
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize = size;
    text->richText = false;
    return text;
}

// The waiting room: a title, the status line and how to leave, in the middle of the window.
void BuildLobby(engine::Scene&) {
    engine::GameObject* canvas = engine::CreateUiObject("[Lobby]", nullptr);
    canvas->AddComponent<engine::Canvas>();
    engine::Text* title = Label(canvas, "Title", 90, 70, 48);
    title->SetText("Pool online");
    lobbyStatus = Label(canvas, "Status", 0, 90, 28);
    engine::Text* hint = Label(canvas, "Hint", -90, 40, 20);
    hint->color = {0.7f, 0.72f, 0.78f, 1};
    hint->SetText("Escape leaves");
}

match::PoolGameView* View() { return engine::GameObject::FindObjectOfType<match::PoolGameView>(); }

} // namespace

engine::Text* LobbyStatusText() { return lobbyStatus.Get(); }

void OnlineMatchLoop::Start() { ShowLobby(); }

// The load is asynchronous, so the flags are cleared here and Update acts once the lobby's label
// exists. Clearing the shown text makes it write the status again.
void OnlineMatchLoop::ShowLobby() {
    inMatch_ = false;
    lobbyShown_ = false;
    shownStatus_.clear();
    engine::SceneManager::LoadSceneAsync(LobbySceneName);
}

void OnlineMatchLoop::Quit() {
    if (engine::Application* app = engine::Application::Current()) {
        app->Quit();
    }
}

void OnlineMatchLoop::Leave() {
    engine::Log::Info("[Game] Escape: leaving");
    // No view is looked up once the match's end has been noticed and the next queueing is timed:
    // Escape then cancels and quits at once. A match without a sync module counts as still
    // running.
    match::PoolGameView* view = inMatch_ && nextQueueAt_ < 0 ? View() : nullptr;
    match::NetworkSyncModule* sync = view != nullptr ? view->GetNetworkSyncModule() : nullptr;
    if (view != nullptr && view->GameManager() != nullptr && !(sync != nullptr && sync->EndMatchCalled)) {
        // Out of the running match as its leave button does; the window closes on the way back to the menu.
        view->LeaveGame();
        quitAt_ = engine::Time::GameTime() + kLeaveSeconds;
        return;
    }
    if (matchmaker != nullptr) {
        matchmaker->Cancel();
    }
    Quit();
}

void OnlineMatchLoop::Update() {
    Registry::Tick();
    const float now = engine::Time::GameTime();
    // While leaving, nothing below runs: the game quits at the first navigation since the match
    // began or at the deadline, whichever comes first.
    if (quitAt_ >= 0) {
        if (now >= quitAt_ || RouterNavigations() > navigationsAtMatch_) {
            Quit();
        }
        return;
    }
    if (engine::Input::GetButtonDown("Cancel")) {
        Leave();
        return;
    }
    if (matchmaker == nullptr) {
        return;
    }

    // Done once for each lobby. The first one begins the matchmaker; a later one queues only when
    // a finished match asked for it.
    if (!lobbyShown_ && !inMatch_ && LobbyStatusText() != nullptr) {
        lobbyShown_ = true;
        if (!begun_) {
            begun_ = true;
            matchmaker->Begin();
        } else if (queueOnLobby_) {
            queueOnLobby_ = false;
            matchmaker->Queue();
        }
    }

    if (!inMatch_ && matchmaker->CurrentPhase() == OnlineMatchmaker::Phase::Matched) {
        // The lobby's listener navigated to the match: the match scene reads the started match from the socket.
        inMatch_ = true;
        ++matches_;
        navigationsAtMatch_ = RouterNavigations();
        // A queue retry still pending must be dropped, or its time would be taken below for the
        // end of this match.
        nextQueueAt_ = -1;
        engine::SceneManager::LoadSceneAsync(match::PoolGameplayScene::Name);
        return;
    }
    if (inMatch_ && nextQueueAt_ < 0 && RouterNavigations() > navigationsAtMatch_) {
        // The match scene went back to the menu: the match is over.
        nextQueueAt_ = now + OfflineMatchLoop::kNextMatchDelay;
    }
    if (!inMatch_ && nextQueueAt_ < 0 && matchmaker->FailedInQueue()) {
        nextQueueAt_ = now + OfflineMatchLoop::kNextMatchDelay;
    }
    // One timer serves two cases, told apart by inMatch_. A match over at 20 s loads the lobby at
    // 23 s, and queueing then waits for its label; a queueing that failed at 20 s is repeated at
    // 23 s with no scene load.
    if (nextQueueAt_ >= 0 && now >= nextQueueAt_) {
        nextQueueAt_ = -1;
        if (inMatch_) {
            engine::Log::Info("[Game] the match is over: queueing for a new one");
            queueOnLobby_ = true;
            ShowLobby();
        } else {
            matchmaker->Queue();
        }
    }

    // Written only when the text or the label itself has changed; a reloaded lobby has a new label
    // that still needs the text.
    if (engine::Text* status = LobbyStatusText();
        status != nullptr && (status != shownOn_ || shownStatus_ != matchmaker->Status())) {
        shownOn_ = status;
        shownStatus_ = matchmaker->Status();
        status->SetText(shownStatus_);
        status->color = matchmaker->CurrentPhase() == OnlineMatchmaker::Phase::Failed
                            ? engine::Color{1.0f, 0.55f, 0.45f, 1}
                            : engine::Color::White();
    }
}

void OnlineMatchLoop::LateUpdate() { FitCameraToScreen(screen); }

OnlineMatchLoop* SetUpOnlineGame(engine::Renderer* screen, const OnlineMatchmaker::Options& options) {
    music = SetUpGameParts();
    // Registered before the loop exists, because its Start loads this scene by name.
    engine::SceneManager::RegisterScene(OnlineMatchLoop::LobbySceneName, &BuildLobby);
    // The match scene finds the socket as its game provider once the server starts the match.
    auto state = std::make_shared<app::AppState>();
    Registry::SingletonRegister<RouteContext>::instance() =
        std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, music);

    engine::GameObject* root = engine::GameObject::Create("[Game]");
    engine::GameObject::DontDestroyOnLoad(root);
    auto* matchmaker = root->AddComponent<OnlineMatchmaker>();
    matchmaker->options = options;
    auto* loop = root->AddComponent<OnlineMatchLoop>();
    loop->screen = screen;
    loop->matchmaker = matchmaker;
    return loop;
}

void TearDownOnlineGame() {
    Registry::SingletonRegister<RouteContext>::instance().reset();
    // Scenes end before the socket is reset and the registry cleared, so their objects are torn
    // down ahead of both. The two file-level variables are cleared last; they would otherwise keep
    // their values until the process exits.
    engine::SceneManager::Reset();
    MorvixSocket::ResetInstance();
    Registry::Clear();
    Registry::SingletonRegister<AppRouter>::instance().reset();
    Tavrin::Network::Auth::Authenticator::Reset();
    foundation::TextResources::Install({});
    music.reset();
    lobbyStatus.Reset();
}

} // namespace game
