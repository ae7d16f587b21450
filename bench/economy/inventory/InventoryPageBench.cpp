// What the inventory page costs with 200 cues: building the grid of a tab (its cells bound and their states
// resolved; the budget is 50 ms) and a frame while the player switches tabs and scrolls (4 ms).
#include "tests/economy/inventory/InventoryLocalCatalogue.h"

#include "economy/inventory/InventoryDialog.h"
#include "economy/inventory/InventoryItemScroller.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "foundation/currency/Economy.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/UITabBar.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace {

namespace fs = std::filesystem;
namespace ui = Zolt::UI::Controller;

// The page opened over a catalogue of 200 cues on a 1280 x 720 offscreen screen, its show animation done.
struct InventoryScene {
    InventoryScene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::SdlSystem::InitVideo();
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        engine::Log::SetConsoleEnabled(false);
        std::random_device seed;
        data = fs::temp_directory_path() / ("pool-inventory-bench-" + std::to_string(seed()));
        engine::Paths::SetPersistentDataPath(data);
        renderer = std::make_unique<engine::OffscreenRenderer>(1280, 720);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        frame->present = false;
        ui::Example::RegisterDialogComponents();
        economy::RegisterInventoryPage();
        engine::ContentCatalogue::Shared().Open(fs::path(POOL_SOURCE_DIR) / "content");
        std::vector<Qarn::Economy::CurrencyDefinition> list{{"COIN", "Coin", 1000000000, 0, false},
                                                            {"CASH", "Cash", 1000000000, 0, false}};
        Qarn::Economy::Configuration::Load().UpdateCurrencies(&list);
        inventorytest::StoreCatalogue(200);
        auto task = ui::UIController::GetDialogAsync("Inventory");
        for (int i = 0; i < 120 && !task.IsCompleted(); ++i) {
            app.Step(1.0 / 60);
        }
        page = dynamic_cast<economy::InventoryDialog*>(task.Result().Get());
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        for (int i = 0; i < 60; ++i) {
            app.Step(1.0 / 60);
        }
    }
    ~InventoryScene() {
        engine::Object::Destroy(page->GetGameObject());
        app.Step(1.0 / 60);
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    engine::ScrollRect* Scroll() { return page->itemScroller->GetComponent<engine::ScrollRect>(); }

    engine::ManualClock clock;
    engine::Application app{&clock};
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    economy::InventoryDialog* page = nullptr;
    fs::path data;
};

void BM_GridBuilt(benchmark::State& state) {
    InventoryScene scene;
    for (auto _ : state) {
        scene.page->OnTabSelected("Cue");
        benchmark::DoNotOptimize(scene.page->itemScroller->ActiveCells().size());
    }
    state.SetLabel("200 cues: tab selected, cells bound and resolved, chips made");
}
BENCHMARK(BM_GridBuilt)->Unit(benchmark::kMillisecond);

void BM_FrameScrolled(benchmark::State& state) {
    InventoryScene scene;
    float y = 0;
    for (auto _ : state) {
        y = y > 1 ? 0 : y + 0.01f;
        scene.Scroll()->SetNormalizedPosition({0, y});
        scene.app.Step(1.0 / 60);
    }
    state.SetLabel("200 cues on screen, scrolled every frame");
}
BENCHMARK(BM_FrameScrolled)->Unit(benchmark::kMicrosecond);

// Frame n of the tab benchmarks: a tab switch every 30 frames (half a second), the grid scrolled in between.
void SwitchTabsAndScroll(InventoryScene& scene, int n) {
    static const char* const tabs[] = {"Cue", "Avatar", "Cue", "Frame"};
    if (n % 30 == 0) {
        scene.page->tabBar->SelectTab(tabs[(n / 30) % 4], false);
    }
    scene.Scroll()->SetNormalizedPosition({0, static_cast<float>(n % 30) / 30.0f});
}

void BM_FrameTabSwitchedAndScrolled(benchmark::State& state) {
    InventoryScene scene;
    int n = 0;
    for (auto _ : state) {
        SwitchTabsAndScroll(scene, ++n);
        scene.app.Step(1.0 / 60);
    }
    state.SetLabel("us per frame, tab switched every 30 frames");
}
BENCHMARK(BM_FrameTabSwitchedAndScrolled)->Unit(benchmark::kMicrosecond);

// The page's share of such a frame without the software drawing of the offscreen screen (which alone takes most
// of a whole frame on this renderer): the tab switches with their grid rebuilds, fitting, layout and the walks
// (the input step and the draw step each prepare once).
void BM_PageShareTabSwitchedAndScrolled(benchmark::State& state) {
    InventoryScene scene;
    int n = 0;
    for (auto _ : state) {
        SwitchTabsAndScroll(scene, ++n);
        engine::UiSystem::Prepare(1280, 720);
        engine::UiSystem::Prepare(1280, 720);
    }
    state.SetLabel("us per frame without drawing, tab switched every 30 frames");
}
BENCHMARK(BM_PageShareTabSwitchedAndScrolled)->Unit(benchmark::kMicrosecond);

} // namespace
