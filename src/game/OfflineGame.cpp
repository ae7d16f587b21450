/*
 * Runs the offline game from setup to teardown. SetUpOfflineGame registers the shared parts,
 * places the effect and music objects and returns a loop on an object kept across scenes; the
 * caller begins the first match with StartMatch. From then on the loop compares the router's
 * navigation count with the one taken at the start: a higher count means the match is over, and
 * after a delay StartMatch runs again. TearDownOfflineGame ends the scenes and empties the context
 * and router slots.
 */
#include "game/OfflineGame.h"

#include "app/routing/AppRouter.h"
#include "app/routing/RouteContext.h"
#include "app/state/AppState.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "foundation/audio/AudioContentTypes.h"
#include "foundation/audio/MusicPlayer.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/effects/EffectManager.h"
#include "foundation/events/Simulation.h"
#include "foundation/io/TextResources.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/PoolGameplayScene.h"

namespace game {
namespace {

using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::IMusicPlayer;
using Kavo::Navigation::Routing::RouteContext;
using RedesignScripts::EffectManager::EffectManager;

// The effect manager from the content, its announcements (the group toast, the game-over banner) drawn at the
// middle of a screen canvas above the match's.
void PlaceEffectManager() {
    engine::GameObject* effects = engine::ContentCatalogue::Shared().Instantiate("EffectManager");
    auto* manager = effects != nullptr ? effects->GetComponent<EffectManager>() : nullptr;
    if (manager == nullptr) {
        engine::Log::Warning("[Game] no effect manager in the content: the match plays without sound effects");
        return;
    }
    engine::GameObject::DontDestroyOnLoad(effects);
    engine::GameObject* canvas = engine::CreateUiObject("[Announcements]", nullptr);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 100;
    engine::GameObject::DontDestroyOnLoad(canvas);
    engine::GameObject* anchor = engine::CreateUiObject("Announcer", canvas);
    auto* rect = static_cast<engine::RectTransform*>(anchor->GetTransform());
    // Both anchors sit at the centre, so with a zero offset the point stays in the middle at any
    // canvas size.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetAnchoredPosition({0, 0});
    manager->uiAnnouncerParent = anchor->GetTransform();
}

// The music player from the content, handed to navigation; a match plays no menu music.
std::shared_ptr<IMusicPlayer> PlaceMusicPlayer() {
    engine::GameObject* go = engine::ContentCatalogue::Shared().Instantiate("MusicPlayer");
    auto* player = go != nullptr ? go->GetComponent<RedesignScripts::AudioManager::MusicPlayer>() : nullptr;
    if (player == nullptr) {
        engine::Log::Warning("[Game] no music player in the content: the game runs without music");
        return nullptr;
    }
    // The pointer returned below shares no ownership: it tests as set, yet holding it doesn't keep
    // the player alive, so the object itself has to outlast scene loads.
    engine::GameObject::DontDestroyOnLoad(go);
    // Not owned: the object owns the player and lives until the scenes are torn down at exit.
    return {std::shared_ptr<IMusicPlayer>(), player};
}

} // namespace

void OfflineMatchLoop::StartMatch() {
    auto state = std::make_shared<app::AppState>();
    state->SetGameProvider(std::make_shared<match::OfflineGameProvider>());
    // A fresh context replaces the last match's before the scene load is requested, so the new
    // scene finds the new state and provider.
    Registry::SingletonRegister<RouteContext>::instance() =
        std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, music);
    // The router's count isn't set back between matches, so the end of a match shows as a rise:
    // from 4 at the start to 5, say.
    navigationsAtStart_ = RouterNavigations();
    nextMatchAt_ = -1;
    ++matches_;
    engine::SceneManager::LoadSceneAsync(match::PoolGameplayScene::Name);
}

void OfflineMatchLoop::Update() {
    // Ticked before the count is read, so a navigation caused by a queued event is noticed in the
    // same frame.
    Registry::Tick();
    if (engine::Input::GetButtonDown("Cancel")) {
        engine::Log::Info("[Game] Escape: leaving");
        if (engine::Application* app = engine::Application::Current()) {
            app->Quit();
        }
        return;
    }
    // A negative time means no new match is pending. Testing it fixes the time at the first
    // navigation seen: one at 40 s sets 43 s, and further ones don't push it back.
    if (nextMatchAt_ < 0 && RouterNavigations() > navigationsAtStart_) {
        nextMatchAt_ = engine::Time::GameTime() + kNextMatchDelay;
    }
    if (nextMatchAt_ >= 0 && engine::Time::GameTime() >= nextMatchAt_) {
        engine::Log::Info("[Game] the match is over: a fresh offline match");
        StartMatch();
    }
}

// Fitted every frame, so a change of the window's size or of the main camera is picked up.
void OfflineMatchLoop::LateUpdate() { FitCameraToScreen(screen); }

int RouterNavigations() {
    const auto& router = Registry::SingletonRegister<AppRouter>::instance();
    return router ? router->NavigationCount() : 0;
}

void FitCameraToScreen(const engine::Renderer* screen) {
    if (engine::Camera* camera = engine::Camera::Main(); camera != nullptr && screen != nullptr) {
        camera->SetViewport(screen->Width(), screen->Height());
    }
}

std::shared_ptr<IMusicPlayer> SetUpGameParts() {
    // The effect and audio types are registered before the two Place calls instantiate content of
    // those kinds.
    RedesignScripts::EffectManager::RegisterEffectContentTypes();
    RedesignScripts::AudioManager::RegisterAudioContentTypes();
    foundation::TextResources::InstallCatalogue();
    Registry::SingletonRegister<AppRouter>::instance() = std::make_shared<AppRouter>();
    match::PoolGameplayScene::Register();
    PlaceEffectManager();
    return PlaceMusicPlayer();
}

void OpenSoundAfterTheFirstFrame(engine::Application& app) {
    engine::AudioSystem::OpenLater();
    // The handler needs its own id to unsubscribe, but the id is known only once Subscribe has
    // returned; the shared box lets the assignment below reach the handler's copy of the pointer.
    auto id = std::make_shared<engine::HandlerId>(0);
    *id = app.Draw.Subscribe([&app, id] {
        app.Draw.Unsubscribe(*id);
        engine::AudioSystem::OpenNow(); // without a sound device the game runs silent
    });
}

std::vector<engine::ContentHandlePtr> LoadTablePictures() {
    static const std::pair<const char*, engine::AssetType> pictures[] = {
        {"TABLE_OFFLINE_BOT", engine::AssetType::Sprite}, {"table_marks", engine::AssetType::Atlas},
        {"spin_control", engine::AssetType::Atlas},       {"cue_pack", engine::AssetType::Atlas},
        {"balls", engine::AssetType::Atlas},              {"ball_surfaces", engine::AssetType::Atlas},
    };
    std::vector<engine::ContentHandlePtr> handles;
    for (const auto& [key, type] : pictures) {
        // Missing pictures leave no gap, so a handle's index needn't match its row in the table.
        if (engine::ContentCatalogue::Shared().KeyExists(key, type)) {
            handles.push_back(engine::ContentCatalogue::Shared().Load(key, type));
        }
    }
    return handles;
}

OfflineMatchLoop* SetUpOfflineGame(engine::Renderer* screen) {
    engine::GameObject* root = engine::GameObject::Create("[Game]");
    engine::GameObject::DontDestroyOnLoad(root);
    auto* loop = root->AddComponent<OfflineMatchLoop>();
    loop->screen = screen;
    loop->music = SetUpGameParts();
    return loop;
}

void TearDownOfflineGame() {
    // The context goes first, since it shares the music pointer, which doesn't keep the player
    // alive through the scene reset. The router stays registered until the scenes are gone.
    Registry::SingletonRegister<RouteContext>::instance().reset();
    engine::SceneManager::Reset();
    Registry::Clear();
    Registry::SingletonRegister<AppRouter>::instance().reset();
    foundation::TextResources::Install({});
}

engine::Transform* AnnouncementAnchor() {
    EffectManager* manager = EffectManager::Instance();
    return manager != nullptr ? manager->uiAnnouncerParent.Get() : nullptr;
}

} // namespace game
