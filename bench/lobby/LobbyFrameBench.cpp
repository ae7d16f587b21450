// What a lobby frame costs at 1280 x 720: the lobby scene with the table page over it, its carousel snapping from
// table to table (goal: update and draw within 4 ms).
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/UiSystem.h"
#include "foundation/currency/Configuration.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/scroll/ScrollSnap.h"
#include "lobby/gametable/GameTablesDialog.h"
#include "lobby/mainmenu/MainMenuScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace {

namespace fs = std::filesystem;
namespace ui = Zolt::UI::Controller;
using Tavrin::Network::Api::TableItem;

// Multiplies before dividing to stay exact in whole numbers: a fee of 100 gives a prize of 180 and
// 2500 gives 4500. Working out 18 / 10 first would give 1 and make the prize equal to the fee.
TableItem Table(const char* key, const char* name, int fee, int level) {
    TableItem t;
    t.key = key;
    t.name = name;
    t.isOnline = true;
    t.entryFee = fee;
    t.winnerPrize = fee * 18 / 10;
    t.requiredLevel = level;
    return t;
}

// Keeps everything the lobby needs alive for one benchmark run: engine, main menu scene, table
// page and a private data directory. The constructor leaves the page open and shown, so the timed
// loops only scroll and step.
struct LobbyScene {
    LobbyScene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::SdlSystem::InitVideo();
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        engine::Log::SetConsoleEnabled(false);
        std::random_device seed;
        // A random suffix gives each scene its own directory, so runs side by side don't share
        // stored settings. The path is set before the table settings and user stats are stored
        // further down.
        data = fs::temp_directory_path() / ("pool-lobby-bench-" + std::to_string(seed()));
        engine::Paths::SetPersistentDataPath(data);
        renderer = std::make_unique<engine::OffscreenRenderer>(1280, 720);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        frame->present = false;
        ui::Example::RegisterDialogComponents();
        engine::ContentCatalogue::Shared().Open(fs::path(POOL_SOURCE_DIR) / "content");
        std::vector<Qarn::Economy::CurrencyDefinition> list{{"COIN", "Coin", 1000000000, 0, false},
                                                            {"CASH", "Cash", 1000000000, 0, false}};
        Qarn::Economy::Configuration::Load().UpdateCurrencies(&list);
        // Only the application state is supplied; the other four arguments of the route context
        // are null. It is put in place before the main menu scene is loaded.
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
            std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr,
                                                                     std::make_shared<app::AppState>(), nullptr, nullptr);
        foundation::LocalDB::Queries::Settings::UpdateTableSettings(std::vector<TableItem>{
            Table("table01", "میز تهران", 100, 1), Table("table02", "میز اصفهان", 500, 3),
            Table("table03", "میز شیراز", 2500, 6), Table("table04", "میز تبریز", 10000, 10),
            Table("table05", "میز کیش", 50000, 15)});
        Tavrin::Network::Api::UserStats stats;
        // Level 4 lies between the requirements of the second and third table: levels 1 and 3 are
        // met, while 6, 10 and 15 are not, so the carousel has tables on both sides of the limit.
        stats.level = 4;
        foundation::LocalDB::Queries::User::UpdateStats(stats);
        lobby::RegisterMainMenuScene();
        // The scene is loaded and given a frame before the table page is requested, so that the
        // page opens over a lobby that is already there.
        engine::SceneManager::LoadSceneNow(lobby::MainMenuScene::Name);
        app.Step(1.0 / 60);
        auto task = ui::UIController::GetDialogAsync("GameTable");
        // Steps frames while the page loads, giving up after 120 of them; it stops early as soon
        // as the task is complete.
        for (int i = 0; i < 120 && !task.IsCompleted(); ++i) {
            app.Step(1.0 / 60);
        }
        page = dynamic_cast<lobby::GameTablesDialog*>(task.Result().Get());
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        for (int i = 0; i < 60; ++i) {
            app.Step(1.0 / 60);
        }
    }
    // The page goes before the scene beneath it, and both go before the frame object and the
    // catalogue. The data directory is deleted last, after everything that was set up with it.
    ~LobbyScene() {
        engine::Object::Destroy(page->GetGameObject());
        app.Step(1.0 / 60);
        engine::SceneManager::Reset();
        // Does nothing when the benchmark has already dropped the frame object, as the one without
        // drawing does.
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        std::error_code ec;
        // The error_code overload reports a failed delete through ec instead of throwing, since an
        // exception leaving a destructor would end the program.
        fs::remove_all(data, ec);
    }
    // Frame n: every 40 frames the carousel sets off for the next table, snapping in between.
    void Scroll(int n) {
        // For example, frame 40 goes to index 1, frame 160 to index 4, and frame 200 wraps to
        // index 0, a run back across the whole carousel. The 5 has to match the number of tables
        // stored in the constructor.
        if (n % 40 == 0) {
            page->cardsScroller->ScrollToIndex((n / 40) % 5);
        }
    }

    // The application holds this clock's address, so the clock must be declared first and
    // destroyed last.
    engine::ManualClock clock;
    engine::Application app{&clock};
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    lobby::GameTablesDialog* page = nullptr;
    fs::path data;
};

void BM_LobbyFrameCarouselScrolling(benchmark::State& state) {
    LobbyScene scene;
    int n = 0;
    for (auto _ : state) {
        // Counting starts at 1, so the first 39 frames show a carousel at rest and the first move
        // comes at frame 40. The mean therefore mixes moving and settled frames.
        scene.Scroll(++n);
        scene.app.Step(1.0 / 60);
    }
    state.SetLabel("us per frame (update and draw), 1280 x 720, five tables snapping in turn");
}
BENCHMARK(BM_LobbyFrameCarouselScrolling)->Unit(benchmark::kMicrosecond);

// The same frames without the offscreen screen's software drawing: the lobby's own share.
void BM_LobbyShareCarouselScrolling(benchmark::State& state) {
    LobbyScene scene;
    // Dropped only after the constructor has loaded and shown the page, so both lobby benchmarks
    // start from the same state and differ just in the timed part.
    scene.frame.reset();
    int n = 0;
    for (auto _ : state) {
        scene.Scroll(++n);
        scene.app.Step(1.0 / 60);
        // Called by hand so that preparing the UI for the 1280 x 720 screen still counts when
        // there is no frame object.
        engine::UiSystem::Prepare(1280, 720);
    }
    state.SetLabel("us per frame without drawing");
}
BENCHMARK(BM_LobbyShareCarouselScrolling)->Unit(benchmark::kMicrosecond);

} // namespace
