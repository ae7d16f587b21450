// From the result page on screen to the lobby shown again: the continue button closes the page (its hide clip
// included) and the page under it is current. Wall time per close; the counter "frames" is how many 1/60 s frames
// the close took on the engine's clock.
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MediaFrame.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/state/AppState.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/ui/UIController.h"
#include "lobby/matchresult/MatchResultDialog.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixSocket.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace {

namespace fs = std::filesystem;
namespace ui = Zolt::UI::Controller;
using Morvix::UI::MatchResult::MatchResultDialog;

// The stand-in for the lobby's page under the result.
class LobbyPage : public ui::UserInterface {};

// Holds one lobby page for the whole run, while a result page is made by Show for each iteration.
// The user, the table settings and the finished match are shared state that the constructor fills
// before any result page opens.
struct ResultScene {
    ResultScene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::SdlSystem::InitVideo();
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        engine::Log::SetConsoleEnabled(false);
        std::random_device seed;
        // Each scene stores its data under a random name of its own, which the destructor removes.
        data = fs::temp_directory_path() / ("pool-result-bench-" + std::to_string(seed()));
        engine::Paths::SetPersistentDataPath(data);
        renderer = std::make_unique<engine::OffscreenRenderer>(1280, 720);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        frame->present = false;
        ui::Example::RegisterDialogComponents();
        Morvix::UI::MatchResult::RegisterMatchResultPage();
        engine::ContentCatalogue::Shared().Open(fs::path(POOL_SOURCE_DIR) / "content");
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        // The same id as the player with index 1 below. As the match names winner 1, the signed-in
        // user is the winner of this result.
        user->UserId = "me";
        Tavrin::Network::Auth::Authenticator::SetUser(user);
        Tavrin::Network::Api::TableItem t;
        // This key must equal the match's gameTypeTable, which ties the finished match to these
        // table settings and their winner XP.
        t.key = "table01";
        t.winnerXP = 20;
        foundation::LocalDB::Queries::Settings::UpdateTableSettings(std::vector<Tavrin::Network::Api::TableItem>{t});
        GameSockets::MatchRoot m;
        m.matchId = "m1";
        m.status = "FINISHED";
        m.amount = 180;
        m.winner = 1;
        m.gameTypeTable = "table01";
        GameSockets::Player me, them;
        me.id = "me";
        me.index = 1;
        them.id = "them";
        them.index = 2;
        m.players = std::vector<GameSockets::Player>{me, them};
        // Show passes no match to the dialog; the finished one is left on the shared socket
        // instance instead, so this has to happen before the first Show.
        MorvixSocket::Instance().match->LastFinishedMatch = m;
        engine::GameObject* go = engine::CreateUiObject("MainMenu", nullptr);
        go->AddComponent<engine::Canvas>();
        lobby = go->AddComponent<LobbyPage>();
        lobby->SetPageName("MainMenu");
        ui::UIController::ShowDialog(lobby, ui::UIShowType::STACK);
        Step(10);
    }
    // Only the lobby page is destroyed here, because each iteration waits until its result page is
    // gone. Resetting the socket instance drops the finished match, so a later scene starts with a
    // new one.
    ~ResultScene() {
        engine::Object::Destroy(lobby->GetGameObject());
        Step(1);
        MorvixSocket::ResetInstance();
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            app.Step(1.0 / 60);
        }
    }
    // Asks for the dialog, steps up to 120 frames until it has loaded, then shows it and runs half
    // a second so that closing starts from a page already on screen. The returned pointer is not
    // owning: the page goes away through its own Close.
    MatchResultDialog* Show() {
        auto task = ui::UIController::GetDialogAsync("MatchResult");
        for (int i = 0; i < 120 && !task.IsCompleted(); ++i) {
            app.Step(1.0 / 60);
        }
        auto* page = dynamic_cast<MatchResultDialog*>(task.Result().Get());
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Step(30);
        return page;
    }

    engine::ManualClock clock;
    engine::Application app{&clock};
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    fs::path data;
    LobbyPage* lobby = nullptr;
};

void BM_ResultClosedToLobbyShown(benchmark::State& state) {
    ResultScene scene;
    long frames = 0;
    for (auto _ : state) {
        // Loading and showing the page is kept out of the timing; only the close is measured.
        state.PauseTiming();
        // The reference turns false once the page object is destroyed, which the loop below tests.
        // A raw pointer could not tell that.
        engine::Ref<MatchResultDialog> page(scene.Show());
        state.ResumeTiming();
        page->Close();
        // Both conditions are needed: the page must be gone and the lobby must be the current
        // window. Testing only one could stop the count before the close is complete.
        while (page || ui::UIController::CurrentWindow() != scene.lobby) {
            scene.app.Step(1.0 / 60);
            ++frames;
        }
    }
    // kAvgIterations divides the total by the number of iterations, so 60 frames over three closes
    // would be reported as 20.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ResultClosedToLobbyShown)->Unit(benchmark::kMillisecond);

} // namespace
