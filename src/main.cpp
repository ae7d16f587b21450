// The game: a window with the offline match against the computer player from the shipped baseline. Until the
// app shell exists, the end of a match starts a fresh one and Escape leaves.
#include "app/routing/AppRouter.h"
#include "app/routing/RouteContext.h"
#include "app/state/AppState.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/MediaFrame.h"
#include "foundation/audio/AudioContentTypes.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/events/Simulation.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/PoolGameView.h"
#include "match/view/PoolGameplayScene.h"
#include "sim/table/SimLog.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::RouteContext;

// How long the finished table stays on screen before the next match.
constexpr float kNextMatchDelay = 3.0f;

// Lives across scene loads and does what the app root will do once it exists: ticks the event queue, keeps the
// camera on the window's size, starts a fresh offline match when one ends and leaves on Escape.
class OfflineMatchLoop final : public engine::Behaviour {
public:
    engine::WindowRenderer* window = nullptr;

    // A new offline match scene with a new transport.
    static void StartMatch() {
        auto state = std::make_shared<app::AppState>();
        state->SetGameProvider(std::make_shared<match::OfflineGameProvider>());
        Registry::SingletonRegister<RouteContext>::instance() =
            std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        engine::SceneManager::LoadSceneAsync(match::PoolGameplayScene::Name);
    }

protected:
    void Awake() override {
        finished_ = match::PoolGameView::OnMatchFinished.Subscribe(
            [this](bool, const std::string&, const std::string&, const std::string&) {
                nextMatchAt_ = engine::Time::GameTime() + kNextMatchDelay;
            });
    }
    void OnDestroy() override { match::PoolGameView::OnMatchFinished.Unsubscribe(finished_); }
    void Update() override {
        Registry::Tick();
        if (engine::Input::GetButtonDown("Cancel")) {
            engine::Log::Info("[Game] Escape: leaving");
            if (engine::Application* app = engine::Application::Current()) {
                app->Quit();
            }
            return;
        }
        if (nextMatchAt_ >= 0 && engine::Time::GameTime() >= nextMatchAt_) {
            nextMatchAt_ = -1;
            engine::Log::Info("[Game] the match is over: a fresh offline match");
            StartMatch();
        }
    }
    void LateUpdate() override {
        if (engine::Camera* camera = engine::Camera::Main(); camera != nullptr && window != nullptr) {
            camera->SetViewport(window->Width(), window->Height());
        }
    }

private:
    engine::HandlerId finished_ = 0;
    float nextMatchAt_ = -1;
};

void Usage() {
    std::printf("usage: pool [--data-dir PATH] [--content-dir PATH] [--width W] [--height H]\n"
                "Opens the offline match against the computer player. Mouse: drag around the cue ball to aim,\n"
                "drag down on the power bar at the left to pull the cue back and release to strike, the wheel at\n"
                "the right (or the mouse wheel) turns the aim finely, the spin ball at the bottom right sets spin,\n"
                "drag the cue ball when it is in hand. Escape leaves.\n");
}

bool ParseSize(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 320 || v > 8192) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    engine::WindowRenderer::Options options;
    options.title = "Pool";
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        }
        if ((a == "--width" || a == "--height") && hasValue) {
            if (!ParseSize(argv[++i], a == "--width" ? options.width : options.height)) {
                std::fprintf(stderr, "pool: %s takes a size from 320 to 8192 pixels, not '%s'\n", argv[i - 1], argv[i]);
                return 2;
            }
        } else if ((a == "--data-dir" || a == "--content-dir") && hasValue) {
            ++i;
        } else if (a.rfind("--data-dir=", 0) != 0 && a.rfind("--content-dir=", 0) != 0) {
            std::fprintf(stderr, "pool: unknown or incomplete argument '%s' (--help lists them)\n", argv[i]);
            return 2;
        }
    }
    engine::Paths::ParseCommandLine(argc, argv);
    // The simulation's lines (the planners' "[BOT_SIM]" and decisions) join the one log.
    sim::SimLog::SetSink([](std::string_view line, sim::SimLog::Level level) {
        engine::Log::Write(level == sim::SimLog::Level::Error     ? engine::LogLevel::Error
                           : level == sim::SimLog::Level::Warning ? engine::LogLevel::Warning
                                                                  : engine::LogLevel::Info,
                           line);
    });

    if (!engine::SdlSystem::InitVideo()) {
        std::fprintf(stderr, "pool: no video device (SDL could not start)\n");
        return 1;
    }
    engine::WindowRenderer window(options);
    if (!window.Ok()) {
        std::fprintf(stderr, "pool: the window did not open: %s\n", window.Error().c_str());
        return 1;
    }
    engine::AudioSystem::Init(); // without a sound device the game runs silent
    engine::Application app;
    engine::MediaFrame frame(app, window);
    frame.clearColor = {0.1f, 0.11f, 0.14f, 1};
    if (!engine::ContentCatalogue::Shared().Open(engine::Paths::ContentPath())) {
        std::fprintf(stderr, "pool: no content at '%s'\n", engine::Paths::ContentPath().c_str());
        return 1;
    }
    RedesignScripts::EffectManager::RegisterEffectContentTypes();
    RedesignScripts::AudioManager::RegisterAudioContentTypes();
    Registry::SingletonRegister<AppRouter>::instance() = std::make_shared<AppRouter>();

    engine::GameObject* root = engine::GameObject::Create("[Game]");
    engine::GameObject::DontDestroyOnLoad(root);
    root->AddComponent<OfflineMatchLoop>()->window = &window;
    if (engine::GameObject* effects = engine::ContentCatalogue::Shared().Instantiate("EffectManager")) {
        engine::GameObject::DontDestroyOnLoad(effects);
    } else {
        engine::Log::Warning("[Game] no effect manager in the content: the match plays without sound effects");
    }
    match::PoolGameplayScene::Register();
    OfflineMatchLoop::StartMatch();

    const int code = app.Run();
    engine::SceneManager::Reset();
    Registry::Clear();
    engine::ContentCatalogue::Shared().Close();
    engine::AudioSystem::Shutdown();
    return code;
}
