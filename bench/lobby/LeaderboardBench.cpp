// What the leaderboard page costs with 50 rows and the podium on a 1280 x 720 offscreen screen: a frame while the
// rows come in one a frame after a reply, and a frame while the list is scrolled with the own section sticking
// (the budget is 4 ms a frame); and the page's share of a scrolled frame without the drawing.
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/ui/UIController.h"
#include "lobby/leaderboard/LeaderboardDialog.h"
#include "lobby/leaderboard/LeaderboardView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
namespace ui = Zolt::UI::Controller;
namespace Api = Tavrin::Network::Api;

// Builds the reply with ranks 1 to 50 in order. Each figure is derived from the rank, so xp falls
// from 199000 at rank 1 to 150000 at rank 50 and level from 59 to 10, and every run measures the
// same board.
Api::LeaderboardDataModel Board() {
    Api::LeaderboardDataModel m;
    m.top.emplace();
    for (int r = 1; r <= 50; ++r) {
        Api::LeaderboardEntry e;
        e.id = "u" + std::to_string(r);
        e.name = r % 2 ? "آرش" : "بهار";
        e.rank = r;
        e.level = 60 - r;
        e.xp = 200000 - r * 1000;
        // Cycles through eight pictures: rank 7 gives suffix 008, rank 8 gives 001. The result
        // stays a single digit, which the fixed "00" in front relies on.
        e.avatar = "INVENTORY_AVATAR_00" + std::to_string(1 + r % 8);
        e.frame = r % 3 ? "" : "INVENTORY_FRAME_001";
        e.isVip = r % 5 == 0;
        m.top->push_back(e);
    }
    // Index 24 is rank 25, so the player's own entry also sits in the middle of the list and has
    // rows above and below it when the list scrolls.
    m.me = (*m.top)[24];
    return m;
}

// The page opened from the shipped catalogue, its show animation done; a board of 50 comes in with `Fill`.
struct LeaderboardScene {
    LeaderboardScene() {
        // The last argument 0 keeps a driver already chosen in the environment. This has to come
        // before InitVideo, because SDL reads the variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::SdlSystem::InitVideo();
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        engine::Log::SetConsoleEnabled(false);
        renderer = std::make_unique<engine::OffscreenRenderer>(1280, 720);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        frame->present = false;
        ui::Example::RegisterDialogComponents();
        lobby::RegisterLeaderboardPage();
        engine::ContentCatalogue::Shared().Open(fs::path(POOL_SOURCE_DIR) / "content");
        auto task = ui::UIController::GetDialogAsync("Leaderboard");
        // The dialog arrives asynchronously, so frames are stepped until the task completes, for
        // at most 120 steps or two seconds of engine time.
        for (int i = 0; i < 120 && !task.IsCompleted(); ++i) {
            app.Step(1.0 / 60);
        }
        page = dynamic_cast<lobby::LeaderboardDialog*>(task.Result().Get());
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        for (int i = 0; i < 60; ++i) {
            app.Step(1.0 / 60);
        }
    }
    // Takes the scene down in dependency order: the page goes first and gets one more frame while
    // the renderer and the catalogue still exist, then the frame object, then the catalogue. The
    // catalogue is shared, so it is closed here for the next scene to open it again.
    ~LeaderboardScene() {
        engine::Object::Destroy(page->GetGameObject());
        app.Step(1.0 / 60);
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
    }
    lobby::LeaderboardView* View() { return page->view.Get(); }
    // Rows come in one a frame, so 70 steps cover all 50 and leave 20 frames for the list to
    // settle before scrolling is timed.
    void Fill() {
        page->OnLeaderboardReceived(&board);
        for (int i = 0; i < 70; ++i) {
            app.Step(1.0 / 60);
        }
    }

    // Declared before the application, which takes its address; members are destroyed in reverse
    // order, so the clock outlives its user.
    engine::ManualClock clock;
    engine::Application app{&clock};
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    lobby::LeaderboardDialog* page = nullptr;
    Api::LeaderboardDataModel board = Board();
};

void BM_FrameWhileRowsComeIn(benchmark::State& state) {
    LeaderboardScene scene;
    int n = 0;
    for (auto _ : state) {
        // The postfix increment makes the very first iteration deliver a reply, then iterations
        // 70, 140 and so on. The reported time is a mean over frames with rows arriving and the
        // quieter ones after them.
        if (n++ % 70 == 0) {
            scene.page->OnLeaderboardReceived(&scene.board); // the earlier rows go back, two a frame
        }
        scene.app.Step(1.0 / 60);
    }
    state.SetLabel("us per frame, a reply of 50 every 70 frames");
}
BENCHMARK(BM_FrameWhileRowsComeIn)->Unit(benchmark::kMicrosecond);

void BM_FrameScrolled(benchmark::State& state) {
    LeaderboardScene scene;
    scene.Fill();
    float y = 0;
    for (auto _ : state) {
        // Moves down the range in steps of a hundredth and jumps back to 0 once past 1, so y can
        // end slightly above 1 and the jump itself is part of the timing.
        y = y > 1 ? 0 : y + 0.01f;
        scene.View()->scrollRect->SetNormalizedPosition({0, y});
        scene.app.Step(1.0 / 60);
    }
    state.SetLabel("us per frame, 50 rows and the podium, scrolled every frame");
}
BENCHMARK(BM_FrameScrolled)->Unit(benchmark::kMicrosecond);

// The application is never stepped inside the loop, so no frame is drawn: the scroll handler and
// the UI preparation are called directly. Each iteration holds two preparation passes, and the
// figure includes both.
void BM_PageShareScrolled(benchmark::State& state) {
    LeaderboardScene scene;
    scene.Fill();
    float y = 0;
    for (auto _ : state) {
        y = y > 1 ? 0 : y + 0.01f;
        scene.View()->scrollRect->SetNormalizedPosition({0, y});
        scene.View()->OnScrollChanged({0, y});
        engine::UiSystem::Prepare(1280, 720);
        engine::UiSystem::Prepare(1280, 720);
    }
    state.SetLabel("us per scrolled frame without drawing");
}
BENCHMARK(BM_PageShareScrolled)->Unit(benchmark::kMicrosecond);

} // namespace
