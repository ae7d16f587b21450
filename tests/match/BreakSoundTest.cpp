// A full-power break on the offline match scene, heard through the game's own sound path (the content's table
// sounds through the effect manager) on SDL's disk audio driver, whose file is what would reach the speakers.
#include "tests/foundation/TempFolder.h"

#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "app/appmanager/AppRoot.h"
#include "engine/core/SceneManager.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/PoolGameplayScene.h"
#include "match/view/InputState.h"
#include "match/view/PoolGameView.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolBall.h"
#include "sim/table/SimLog.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's lifetime, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

struct Loudness {
    double peak = 0;      // 1.0 is full scale
    int atFullScale = 0;  // samples at (or clipped to) full scale
    size_t samples = 0;
};

Loudness Measure(const std::vector<char>& bytes, Uint16 format) {
    Loudness l;
    if (format == AUDIO_F32SYS) {
        const auto* f = reinterpret_cast<const float*>(bytes.data());
        l.samples = bytes.size() / sizeof(float);
        for (size_t i = 0; i < l.samples; ++i) {
            const double v = std::fabs(static_cast<double>(f[i]));
            l.peak = std::max(l.peak, v);
            l.atFullScale += v >= 1.0;
        }
    } else {
        const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
        l.samples = bytes.size() / sizeof(int16_t);
        for (size_t i = 0; i < l.samples; ++i) {
            const int v = std::abs(static_cast<int>(s[i]));
            l.peak = std::max(l.peak, v / 32767.0);
            l.atFullScale += v >= 32767;
        }
    }
    return l;
}

TEST(BreakSoundTest, AFullPowerBreakWithTheTablesSoundsNeverReachesFullScale) {
    foundation::testing::TempFolder folder;
    const fs::path file = folder.Path() / "speakers.raw";
    engine::AudioSystem::Shutdown();
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file.string());

    engine::Paths::SetPersistentDataPath(folder.Path() / "data");
    engine::Prefs::UseFile(folder.Path() / "prefs.json");
    engine::Random::InitState(5);
    const sim::SimLog::Sink previousSimSink = sim::SimLog::SetSink([](std::string_view, sim::SimLog::Level) {});
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log;
    ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(fs::path(POOL_SOURCE_DIR) / "content"));
    const engine::HandlerId loads = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
    app::AppRoot::OpenSoundAfterTheFirstFrame(app);
    app::AppRoot::SetUpProcess(nullptr);
    // The boot scene's music player sets the mixer's levels, the effects' among them.
    engine::GameObject::DontDestroyOnLoad(engine::ContentCatalogue::Shared().Instantiate("MusicPlayer"));
    // The app root ticks the event queue that plays the table's sounds, once a frame.
    const engine::HandlerId ticks = app.InputPoll.Subscribe([] { Kavo::EventManager::Simulation::Tick(); });
    auto state = std::make_shared<app::AppState>();
    state->SetGameProvider(std::make_shared<match::OfflineGameProvider>());
    Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
        std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
    engine::SceneManager::LoadSceneAsync(match::PoolGameplayScene::Name);

    auto view = [] { return engine::GameObject::FindObjectOfType<match::PoolGameView>(); };
    for (int i = 0; i < 60 && (view() == nullptr || view()->GameManager() == nullptr); ++i) {
        app.Step(1.0 / 60.0);
    }
    ASSERT_NE(view(), nullptr);
    ASSERT_NE(view()->GameManager(), nullptr);
    ASSERT_TRUE(engine::AudioSystem::IsOpen()) << "the disk audio driver should open";
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
    ASSERT_TRUE(format == AUDIO_F32SYS || format == AUDIO_S16SYS) << format;

    // The person's break: straight at the apex ball, the power bar at its end.
    match::InputState* input = view()->GetInputState();
    ASSERT_NE(input, nullptr);
    input->AimDirection = {1.0f, 0.0f};
    input->Power = 1.0f;
    input->Spin = {0.0f, 0.0f};
    std::vector<sim::F64Vec3> racked;
    for (const sim::PoolBall* b : view()->GameManager()->balls) {
        racked.push_back(b->Position);
    }
    view()->StrikeShot(true);

    // The frames are stepped faster than the device plays them, so the clicks of the break overlap more than
    // they would at 60 frames a second: the worst case for the mix.
    for (int i = 0; i < 60 * 6; ++i) {
        app.Step(1.0 / 60.0);
    }
    int moved = 0;
    for (size_t i = 0; i < racked.size(); ++i) {
        const sim::F64Vec3 now = view()->GameManager()->balls[i]->Position;
        moved += now.RawX != racked[i].RawX || now.RawY != racked[i].RawY;
    }
    EXPECT_GE(moved, 12) << "the break did not scatter the rack";
    for (int i = 0; i < 400 && Mix_Playing(-1) > 0; ++i) {
        SDL_Delay(10);
    }
    SDL_Delay(100);

    app::AppRoot::TearDownProcess();
    app.InputPoll.Unsubscribe(loads);
    app.InputPoll.Unsubscribe(ticks);
    engine::ContentCatalogue::Shared().Close();
    sim::SimLog::SetSink(previousSimSink);
    engine::Paths::Reset();
    engine::AudioSystem::Shutdown(); // the file is complete once the device is closed

    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Loudness l = Measure(bytes, format);
    ASSERT_GT(l.samples, static_cast<size_t>(freq / 10)) << "the device wrote almost nothing";
    EXPECT_EQ(l.atFullScale, 0) << "samples at full scale (peak " << l.peak << ")";
    EXPECT_GT(l.peak, 0.3) << "the break is heard, not silenced";
}

} // namespace
