/*
 * Puts in place what the process needs around the boot scene and takes it down again. SetUpProcess
 * registers content types and pages, wires sign-in, cookies and offer triggers, registers the
 * scenes, and then places the camera, effect, analytics, voice and ad objects; OpenBootScene hands
 * control to the scene after that. TearDownProcess lets go of voice and the route context before
 * it ends the scenes and empties the registry. The picture and sound helpers put work off with
 * handlers on the application's Draw event that remove themselves once they have run.
 */
#include "app/appmanager/AppRoot.h"

#include "app/appmanager/ApplicationManager.h"
#include "app/appmanager/InitializationScene.h"
#include "app/appmanager/AppPages.h"
#include "app/routing/AppRouter.h"
#include "app/scenes/LoadSceneManager.h"
#include "economy/analytics/AnalyticsEventListener.h"
#include "economy/ads/TapsellAdNetwork.h"
#include "economy/analytics/GameAnalyticsService.h"
#include "economy/offers/OfferTriggerEngine.h"
#include "economy/skyrewards/SkyRewardsDialog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/PicturePrefetch.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "foundation/audio/AudioContentTypes.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/dialogs/SceneButtons.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/effects/EffectManager.h"
#include "foundation/events/Simulation.h"
#include "foundation/io/TextResources.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "hud/match/MatchSceneHUD.h"
#include "match/view/PoolGameplayScene.h"
#include "net/auth/Authenticator.h"
#include "net/auth/SessionCookies.h"
#include "net/http/WebCore.h"
#include "net/socket/MorvixSocket.h"
#include "engine/core/Settings.h"
#include "voice/VoiceChatConfig.h"
#include "voice/VoiceChatManager.h"
#include "voice/VoiceLog.h"
#include "voice/VoiceRoomClientNative.h"
#include "voice/media/ToneAudioDevice.h"

#include <charconv>
#include <memory>
#include <string>

#include <functional>
#include <memory>
#include <utility>

namespace app {

namespace {
using Registry = Kavo::EventManager::Simulation;
using RedesignScripts::EffectManager::EffectManager;

// Keeps the main camera on the screen's size: the match scene's camera reads it.
class CameraFit final : public engine::Behaviour {
public:
    // Borrowed, and may be null, in which case the camera is left as it is. This object survives
    // scene loads, so a renderer given here has to live as long as it does.
    engine::Renderer* screen = nullptr;

protected:
    // The main camera and the screen's size are read anew each time, so a resized window or
    // another scene's camera is picked up without any notice.
    void LateUpdate() override {
        if (engine::Camera* camera = engine::Camera::Main(); camera != nullptr && screen != nullptr) {
            camera->SetViewport(screen->Width(), screen->Height());
        }
    }
};

// The effect manager from the content, its announcements drawn at the middle of a screen canvas above the pages.
void PlaceEffectManager() {
    // Missing content and content without the component both end in the warning below; the game
    // then goes on with neither effects nor an announcer.
    engine::GameObject* effects = engine::ContentCatalogue::Shared().Instantiate("EffectManager");
    auto* manager = effects != nullptr ? effects->GetComponent<EffectManager>() : nullptr;
    if (manager == nullptr) {
        engine::Log::Warning("[AppRoot] no effect manager in the content: the game runs without sound effects");
        return;
    }
    // The manager and its canvas are both kept through scene loads: the manager holds a pointer to
    // the anchor under that canvas, so one must not go without the other.
    engine::GameObject::DontDestroyOnLoad(effects);
    engine::GameObject* canvas = engine::CreateUiObject("[Announcements]", nullptr);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 100;
    engine::GameObject::DontDestroyOnLoad(canvas);
    engine::GameObject* anchor = engine::CreateUiObject("Announcer", canvas);
    // The cast is unchecked and relies on CreateUiObject giving its objects a RectTransform.
    auto* rect = static_cast<engine::RectTransform*>(anchor->GetTransform());
    // Equal minimum and maximum anchors make a single point, here half way across and half way up:
    // (960, 540) on a canvas of 1920 by 1080. The zero offset keeps the anchor there at any size.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetAnchoredPosition({0, 0});
    manager->uiAnnouncerParent = anchor->GetTransform();
}

namespace Voice = Morvix::MorvixApp::Network::Voice;

// The voice room's server is a deployment setting beside the game server's; without one a match has no voice and
// the strip says so on a tap.
constexpr engine::Settings::Key VoiceServerUrlSetting{"voiceServerUrl", "POOL_VOICE_SERVER_URL", "--voice-server-url"};

// Window tests speak with a steady tone of this many Hz in place of a microphone.
constexpr engine::Settings::Key VoiceToneSetting{"voiceToneHz", "POOL_VOICE_TONE_HZ", "--voice-tone-hz"};

// The sound card, or the tone when one is set; a tone outside 100..4000 Hz is refused with a log line.
Voice::VoiceRoomClientNative::DeviceFactory VoiceDevices() {
    // An empty factory stands for the ordinary device. It is returned both for a missing setting
    // and for a refused one, so a mistyped tone does not turn voice off.
    const std::string text = engine::Settings::Get(VoiceToneSetting).value_or("");
    if (text.empty()) {
        return {};
    }
    double hz = 0;
    // The parse stops at the first character that is not part of a number, hence the check that it
    // reached the end: "440" passes, "440Hz" stops at the H and is refused, and "50" parses but
    // lies below the range.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), hz);
    if (ec != std::errc() || end != text.data() + text.size() || hz < 100 || hz > 4000) {
        Voice::VoiceLog::Warn("AppRoot", "Ignoring voice tone '" + text + "': give 100 to 4000 Hz.");
        return {};
    }
    Voice::VoiceLog::Info("AppRoot", "Voice capture is a " + text + " Hz tone.");
    return [hz] { return std::make_shared<Voice::Media::ToneAudioDevice>(hz); };
}

// Holds the process's owning pointer, empty until PlaceVoice fills it. It is returned by reference
// so that TearDownProcess can empty the same variable.
std::shared_ptr<Voice::VoiceChatManager>& VoiceManager() {
    static std::shared_ptr<Voice::VoiceChatManager> manager;
    return manager;
}

// One voice manager for the process, before the boot ends (its end binds the match events).
void PlaceVoice() {
    if (Voice::VoiceChatManager::Instance() != nullptr) {
        return;
    }
    // Without an address no manager is made, and the pointer in VoiceManager() stays null;
    // TearDownProcess checks for that.
    const std::string url = engine::Settings::Get(VoiceServerUrlSetting).value_or("");
    if (url.empty()) {
        Voice::VoiceLog::Info("AppRoot", "No voice server configured; voice chat unavailable.");
        return;
    }
    auto config = std::make_shared<Voice::VoiceChatConfig>(url, true, 3, 1.0f, 5.0f);
    // VoiceDevices() runs once, when this lambda is built, so the tone setting is read and logged
    // a single time; every client made later gets the same device factory.
    VoiceManager() = Voice::VoiceChatManager::Create(
        config, [devices = VoiceDevices()] { return Voice::VoiceRoomClientNative::Create(devices); });
}

void PlaceAnalytics() {
    engine::GameObject* sink = engine::GameObject::Create("[GameAnalyticsService]");
    sink->AddComponent<economy::GameAnalyticsService>();
    economy::AnalyticsEventListener::EnsureCreated();
}
} // namespace

// Meant to run once before OpenBootScene. A second run without TearDownProcess between would
// subscribe the voice handler again and create further camera-fit and ad objects.
void AppRoot::SetUpProcess(engine::Renderer* screen) {
    RedesignScripts::EffectManager::RegisterEffectContentTypes();
    RedesignScripts::AudioManager::RegisterAudioContentTypes();
    Zolt::UI::Controller::Example::RegisterDialogComponents();
    // Lets the foundation's scene buttons load scenes through the app's LoadSceneManager without
    // including it. Single mode replaces the current scene.
    Zolt::UI::Controller::Example::GotoSceneAsync::SetCatalogueSceneLoader([](const std::string& name) {
        LoadSceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Single, false, true);
    });
    AppPages::RegisterAll();
    foundation::TextResources::InstallCatalogue();
    // The check runs whenever AppState asks, so it follows sign-ins and sign-outs; being signed in
    // means that the authenticator holds a user.
    AppState::SetSignedInCheck([] { return Tavrin::Network::Auth::Authenticator::User() != nullptr; });
    Kavo::Core::WebCore::SetCookieStore(Tavrin::Network::Auth::SessionCookieStore());
    // Before the start-up runs: its sign-in step starts the engine, the end of the boot raises its trigger.
    Tavrin::OfferEngine::OfferTriggerEngine::TriggerSources sources;
    sources.bootstrapComplete = &ApplicationManager::OnBootstrapComplete;
    AppPages::ConnectHooks(sources);
    Tavrin::OfferEngine::OfferTriggerEngine::ConnectTriggerSources(sources);
    // The voice manager follows the match events from the end of the boot on, when one lives.
    ApplicationManager::OnBootstrapComplete.Subscribe([] {
        // The manager is looked up when the event is raised, not here, because PlaceVoice runs
        // further down and may make none.
        if (auto* voice = Morvix::MorvixApp::Network::Voice::VoiceChatManager::Instance()) {
            voice->HandleBootstrapComplete();
        }
    });

    InitializationScene::Register();
    hud::RegisterMatchHUD();
    match::PoolGameplayScene::Register();

    engine::GameObject* fit = engine::GameObject::Create("[CameraFit]");
    engine::GameObject::DontDestroyOnLoad(fit);
    fit->AddComponent<CameraFit>()->screen = screen;
    PlaceEffectManager();
    PlaceAnalytics();
    PlaceVoice();
    // The rewarded videos of the free-coins page, played by the local player.
    engine::GameObject* ads = engine::GameObject::Create("[TapsellAdNetwork]");
    engine::GameObject::DontDestroyOnLoad(ads);
    ads->AddComponent<economy::TapsellAdNetwork>();
}

// SetUpProcess has to come first, since it registers the initialization scene and the pages the
// boot shows.
void AppRoot::OpenBootScene() { engine::SceneManager::LoadSceneAsync(ApplicationManager::SceneName); }

// The order matters: holders of pointers into scene objects are dropped first, then the scenes,
// then the shared registrations.
void AppRoot::TearDownProcess() {
    if (auto& voice = VoiceManager()) {
        voice->Destroy();
        voice.reset();
    }
    // The context carries a plain pointer to a music player owned by its game object, so the
    // registry lets go of it before the scenes end.
    Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance().reset();
    engine::SceneManager::Reset();
    LoadSceneManager::Reset();
    MorvixSocket::ResetInstance();
    Registry::Clear();
    Registry::SingletonRegister<Kavo::Navigation::Routing::AppRouter>::instance().reset();
    // State and launch context get fresh objects where the router is left null: later readers find
    // an empty state, not the last session's.
    Registry::SingletonRegister<AppState>::instance() = std::make_shared<AppState>();
    Registry::SingletonRegister<AppLaunchContext>::instance() = std::make_shared<AppLaunchContext>();
    // Drops the voice handler subscribed in SetUpProcess; otherwise another set-up would have it
    // called twice for one boot.
    ApplicationManager::OnBootstrapComplete.Clear();
    Tavrin::Network::Auth::Authenticator::Reset();
    foundation::TextResources::Install({});
}

namespace {

// One list serves both steps: PicturesToDecodeAhead takes the keys, LoadTablePictures the keys and
// types. A picture added here is therefore decoded ahead and loaded too.
constexpr std::pair<const char*, engine::AssetType> TablePictures[] = {
    {"TABLE_OFFLINE_BOT", engine::AssetType::Sprite}, {"table_marks", engine::AssetType::Atlas},
    {"spin_control", engine::AssetType::Atlas},       {"cue_pack", engine::AssetType::Atlas},
    {"balls", engine::AssetType::Atlas},              {"ball_surfaces", engine::AssetType::Atlas},
};

} // namespace

void AppRoot::AfterTheFirstFrame(engine::Application& app, std::function<void()> then) {
    // The handler needs its own id to unsubscribe, but Subscribe returns it only after the lambda
    // is built. The shared cell solves this: the lambda holds a copy of the pointer and sees the
    // id written afterwards.
    auto id = std::make_shared<engine::HandlerId>(0);
    *id = app.Draw.Subscribe([&app, id, then = std::move(then)] {
        // Unsubscribing comes first, so `then` is not called again on the next frame even if it
        // throws. `app` is held by reference and must outlive the handler.
        app.Draw.Unsubscribe(*id);
        then();
    });
}

void AppRoot::AfterTheTablePicturesDecoded(engine::Application& app, std::function<void()> then) {
    // The last batch is the match table's. The file list is taken once, at this call, so the
    // catalogue must be open by now.
    auto id = std::make_shared<engine::HandlerId>(0);
    *id = app.Draw.Subscribe([&app, id, files = PicturesToDecodeAhead().back(), then = std::move(then)] {
        for (const std::string& file : files) {
            // One file still in work is enough to keep the handler subscribed and look again at
            // the next frame. If the last file is done by the fourth frame, three draws return
            // here and the fourth runs `then`; an empty list runs it on the first.
            if (engine::PicturePrefetch::Decoding(file)) {
                return;
            }
        }
        app.Draw.Unsubscribe(*id);
        then();
    });
}

void AppRoot::OpenSoundAfterTheFirstFrame(engine::Application& app) {
    engine::AudioSystem::OpenLater();
    // Without a sound device the game runs silent.
    AfterTheFirstFrame(app, [] { engine::AudioSystem::OpenNow(); });
}

// The order of the batches is part of the contract: AfterTheTablePicturesDecoded waits for the
// last one, so a batch appended after the table's would change what it waits for.
std::vector<std::vector<std::string>> AppRoot::PicturesToDecodeAhead() {
    const engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
    std::vector<std::string> table;
    for (const auto& [key, type] : TablePictures) {
        table.emplace_back(key);
    }
    return {catalogue.PictureFiles({"ui_skin", "SplashIcons"}), catalogue.PictureFiles(table)};
}

// Only names the files; the caller starts the decoding.
std::vector<std::string> AppRoot::LobbyPictures() {
    return engine::ContentCatalogue::Shared().PictureFiles({"LobbyUI", "GameTables", "avatar_pack_1"});
}

std::vector<engine::ContentHandlePtr> AppRoot::LoadTablePictures() {
    std::vector<engine::ContentHandlePtr> handles;
    for (const auto& [key, type] : TablePictures) {
        // Keys absent from the catalogue are skipped, so the result can be shorter than the list:
        // with four of the six keys present it holds four handles, and an index does not tell
        // which picture it is.
        if (engine::ContentCatalogue::Shared().KeyExists(key, type)) {
            handles.push_back(engine::ContentCatalogue::Shared().Load(key, type));
        }
    }
    return handles;
}

} // namespace app
