// The versus page against the stand-in server: the socket sequence, cancel, the server's refusals and the page's
// waits on the engine's manual clock.
#include "tests/foundation/ui/PageFixture.h"
#include "tests/foundation/TempFolder.h"
#include "tests/net/socket/SocketStandIn.h"

#include "app/routing/AppRouter.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/audio/IMusicPlayer.h"
#include "foundation/models/SettingsItems.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBSettings.h"
#include "lobby/matchmaking/MatchMaking.h"
#include "lobby/matchmaking/MatchMakingView.h"
#include "lobby/matchresult/MatchResultDialog.h"
#include "lobby/matchresult/MatchResultView.h"
#include "lobby/matchresult/MatchResultXpRowView.h"
#include "engine/tween/Tween.h"

#include <fstream>
#include <sstream>
#include "net/auth/Authenticator.h"
#include "net/auth/SessionCookies.h"
#include "net/socket/MorvixSocket.h"
#include "net/socket/NetworkManager.h"

#include <SDL_keycode.h>

#include <chrono>
#include <thread>

namespace {

using namespace pagetest;
using pool::json::Json;
using Morvix::UI::MatchMaking::MatchMaking;
using Morvix::UI::MatchMaking::MatchMakingState;
using Morvix::UI::MatchMaking::MatchMakingView;
using Registry = Kavo::EventManager::Simulation;
namespace Auth = Tavrin::Network::Auth;
namespace Routing = Kavo::Navigation::Routing;

// Notes what the page asks of the menu music.
class MusicJournal final : public Routing::IMusicPlayer {
public:
    // Holds one entry for each duck or restore, in call order. Playing, stopping, muting and plain
    // volume changes leave no trace, so a test can compare the whole list without noise from them.
    std::vector<std::string> calls;
    engine::Task<void> PlayMenuMusic() override { co_return; }
    engine::Task<void> StopMusic() override { co_return; }
    void SetMute(bool) override {}
    void SetVolume(float) override {}
    // std::to_string writes 0.3 as "0.300000", and the first three characters give "duck 0.3", the
    // form the tests compare against.
    void DuckVolume(float volume) override { calls.push_back("duck " + std::to_string(volume).substr(0, 3)); }
    void RestoreVolume() override { calls.push_back("restore"); }
};

// A signed-in "player-1" with its socket up through the start-up step, table01 stored and selected.
class MatchMakingServerTest : public PageFixture {
protected:
    // The order matters. The data folder is set before anything is stored, so settings land in the
    // temporary folder. PlayerId comes next, because the session cookie and the signed-in user are
    // both built from it. The socket starts last, when the server address, cookie and user are all
    // in place.
    void SetUp() override {
        PageFixture::SetUp();
        Morvix::UI::MatchMaking::RegisterMatchMakingPage();
        engine::Paths::SetPersistentDataPath(data.Path());
        const std::string option = "--server-url=" + server.Server().BaseUrl();
        // argv keeps a pointer into option, so option has to stay alive until ParseCommandLine has
        // run.
        const char* argv[] = {"test", option.c_str()};
        engine::Settings::ParseCommandLine(2, argv);
        playerId = PlayerId();
        Auth::SessionCookies::Jar()->SetCookie(server.Server().BaseUrl(), server.NewSession(playerId) + "; Path=/");
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->UserId = playerId;
        user->DisplayName = "آرش";
        Auth::Authenticator::SetUser(user);
        appState = std::make_shared<app::AppState>();
        appState->SetSelectedGameTableId("table01");
        // The journal is shared with the route context, so the test reads what the page asked of
        // this very object. The three null services are not supplied here.
        Registry::SingletonRegister<Routing::RouteContext>::instance() =
            std::make_shared<Routing::RouteContext>(nullptr, nullptr, appState, nullptr, music);
        Registry::SingletonRegister<Routing::AppRouter>::instance() = std::make_shared<Routing::AppRouter>();
        Tavrin::Network::Api::TableItem table01;
        table01.key = "table01";
        table01.isOnline = true;
        // The fee and the prize differ on purpose: a page showing 180 cannot have taken the fee of
        // 100 or the two fees together, 200.
        table01.entryFee = 100;
        table01.winnerPrize = 180;
        foundation::LocalDB::Queries::Settings::UpdateTableSettings(std::vector<Tavrin::Network::Api::TableItem>{table01});
        // A minute without a computer opponent keeps a queued player queued, so the refusal and
        // cancel tests are not cut short by a pairing. Tests that want a match post a shorter
        // delay before they open the page.
        Control("match/config", {{"botAfterMs", 60000}});
        // The event belongs to the class, not to one page, and the handler captures this fixture.
        // TearDown must therefore unsubscribe it before the fixture goes away.
        failed = MatchMaking::OnMatchmakingFailed.Subscribe(
            [this](const std::string&, const std::string& reason) { failures.push_back(reason); });
        StartSocket();
    }
    // Undoes SetUp from the page downwards: pages are destroyed and given a frame while the
    // socket, user and route context still exist, and only then are those reset. The shared state
    // is global to the process, so leaving any of it would carry one test's player or socket into
    // the next.
    void TearDown() override {
        MatchMaking::OnMatchmakingFailed.Unsubscribe(failed);
        for (auto* p : ui::UIController::Dialogs()) {
            engine::Object::Destroy(p->GetGameObject());
        }
        Frame();
        // Still null when SetUp stopped before the network manager was made.
        if (managerObject) {
            engine::Object::Destroy(managerObject);
        }
        MorvixSocket::ResetInstance();
        Auth::Authenticator::Reset();
        Auth::SessionCookies::Forget();
        Registry::SingletonRegister<Routing::RouteContext>::instance().reset();
        Registry::SingletonRegister<Routing::AppRouter>::instance().reset();
        Registry::Clear();
        engine::Settings::Reset();
        engine::Paths::Reset();
        PageFixture::TearDown();
    }

    // The player the socket signs in as: a session without an account unless a test needs one.
    virtual std::string PlayerId() { return "player-1"; }

    // Zero-length frames until `done` holds; network results come in real time.
    bool Pump(const std::function<bool()>& done, int realMs = 10000) {
        // The condition is tested before the deadline and before the first frame, so one that
        // already holds returns true without running a frame. The engine clock stands still here
        // unless the condition itself runs longer frames, which several tests use to let page
        // timers move while they wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            Frame(0.0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // `seconds` of the engine's clock in frames of 0.1 s.
    void Advance(double seconds) {
        // The small tolerance absorbs rounding. Ten additions of 0.1 give slightly less than 1, so
        // without it Advance(1) would run an eleventh frame. A length between two steps is rounded
        // up to the next whole frame.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            Frame(0.1);
        }
    }
    // Runs the asynchronous start-up to its end by pumping frames. The first assertion tells a
    // start-up that never finished from one that finished and reported false, which the second one
    // catches.
    void StartSocket() {
        managerObject = engine::GameObject::Create("NetworkManager");
        auto* nm = managerObject->AddComponent<NetworkManager>();
        std::optional<bool> result;
        // The manager and the result go in as parameters and not as captures, because a coroutine
        // keeps its parameters in its own frame but not the captures of the lambda it came from.
        auto step = [](NetworkManager* m, std::optional<bool>& out) -> engine::Task<void> {
            out = co_await m->InitializeAsync();
        };
        step(nm, result).Forget();
        ASSERT_TRUE(Pump([&] { return result.has_value(); }));
        ASSERT_EQ(result, std::optional<bool>(true));
    }

    // A page from the catalogue; its pictures may load on another thread, so the wait is in real time.
    template <class T>
    T* LoadPage(const std::string& name) {
        // Gives null both when loading runs out of time and when the loaded page is not a T.
        // Callers have to check, since a function that returns a value can only use EXPECT here.
        auto task = ui::UIController::GetDialogAsync(name);
        EXPECT_TRUE(Pump([&] { return task.IsCompleted(); }));
        return task.IsCompleted() ? dynamic_cast<T*>(task.Result().Get()) : nullptr;
    }
    // The page from its template, shown over the lobby.
    MatchMaking* Open() {
        auto* page = LoadPage<MatchMaking>("MatchMaking");
        EXPECT_TRUE(page);
        if (page) {
            ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
            Frame();
        }
        return page;
    }
    // A control route of the stand-in's match and progress modules.
    void Control(const std::string& route, const Json& body = Json::object()) {
        // The assertion ends only this helper; the calling test runs on. The server's answer is
        // printed with the failure.
        std::string out;
        ASSERT_EQ(server.Server().Http("POST", "/__test/" + route, pool::json::Dump(body), &out), 200) << out;
    }
    // What the page's player sent on `event` with this action, in order.
    int Sent(const std::string& event, const std::string& action = {}) {
        // Counts over everything the server has recorded since it came up, including the socket
        // start-up, so tests compare with a count taken earlier. Without an action every record of
        // the event counts and its arguments are not read at all.
        int n = 0;
        for (const auto& r : server.Records("event", event)) {
            n += action.empty() || r["args"][0].value("action", "") == action;
        }
        return n;
    }
    // The title of the OK popup on top, empty without one.
    std::string PopupTitle() {
        // The cast gives null while another kind of window is on top, so waiting for a title also
        // waits for the popup to become the current window.
        auto* popup = dynamic_cast<Zolt::UI::Controller::Example::OkPopup*>(ui::UIController::CurrentWindow());
        if (!popup || !popup->titleText) {
            return "";
        }
        auto* text = popup->titleText->GetComponent<engine::Text>();
        return text ? text->GetText() : "";
    }
    // Needs the Ref and not a raw pointer, since only the Ref turns false once the page is
    // destroyed. Each poll moves the engine clock on by 0.1 s so closing animations can finish;
    // how much engine time passes therefore depends on the wait.
    bool PageGone(const engine::Ref<MatchMaking>& page) {
        return Pump([&] {
            Frame(0.1);
            return !page;
        });
    }
    // Past the first wait: the state answered FREE, the make request acknowledged, the server's WAITING in.
    void ToPending(MatchMaking* page) {
        // 2.1 s puts the clock just beyond the page's first wait of 2 s. The rest depends on
        // server answers, so it is pumped in real time while the engine clock stands still.
        Advance(2.1);
        ASSERT_TRUE(Pump([&] { return page->CurrentState() == MatchMakingState::PENDING; }));
    }

    void ExpectRefusal(const std::function<void()>& act, const std::string& title, const std::string& reason);

    // The folder and the server are members, so they exist before SetUp runs and outlive TearDown.
    foundation::testing::TempFolder data;
    pooltest::SocketStandIn server;
    std::shared_ptr<app::AppState> appState;
    std::shared_ptr<MusicJournal> music = std::make_shared<MusicJournal>();
    std::string playerId;
    engine::GameObject* managerObject = nullptr;
    engine::HandlerId failed = 0;
    // Reasons in the order they were reported. Tests compare the whole list, so a failure reported
    // twice is caught as well as a wrong one.
    std::vector<std::string> failures;
};

TEST_F(MatchMakingServerTest, StateAfterTwoSecondsMakeOnFreeReadyAfterTheRoll) {
    const int statesAtStart = Sent("state");
    // The computer opponent comes 1.5 s after the make request.
    Control("match/config", {{"botAfterMs", 1500}});
    MatchMaking* page = Open();
    // At 1.9 s the wait of 2 s is not over, so no state request may have gone out yet.
    Advance(1.9);
    EXPECT_EQ(Sent("state"), statesAtStart);
    EXPECT_FALSE(page->view->closeButton->GetGameObject()->ActiveSelf());
    ToPending(page);
    EXPECT_EQ(Sent("state"), statesAtStart + 1);
    EXPECT_EQ(Sent("making", "MAKE"), 1);
    EXPECT_TRUE(page->view->cancelButton->GetGameObject()->ActiveSelf());
    // Paired: the pot rolls for 7 s on the clock, then READY.
    ASSERT_TRUE(Pump([&] { return page->CurrentState() == MatchMakingState::STARTED; }));
    EXPECT_FALSE(page->view->cancelButton->GetGameObject()->ActiveSelf());
    // Pumping to STARTED used zero-length frames, so the roll has not moved on the engine clock
    // and READY cannot have been sent early by a slow machine.
    EXPECT_EQ(Sent("match", "READY"), 0);
    Advance(7.2);
    ASSERT_TRUE(Pump([&] { return Sent("match", "READY") == 1; }));
    EXPECT_EQ(page->view->totalBet->GetText(), "180");
    EXPECT_TRUE(failures.empty());
}

TEST_F(MatchMakingServerTest, CancelWhileQueuedSendsCancelAndClosesOnCanceled) {
    int canceled = 0;
    auto sub = MatchMaking::OnMatchmakingCanceled.Subscribe([&](const std::string&) { ++canceled; });
    engine::Ref<MatchMaking> page(Open());
    ToPending(page.Get());
    // A tap on the cancel button, at the bottom centre of the 640 x 360 screen (y from the bottom).
    Click(320, 30);
    // Checked before the server's answer is waited for: the button goes at the tap, which keeps
    // the player from cancelling twice.
    EXPECT_FALSE(page->view->cancelButton->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(PageGone(page));
    EXPECT_EQ(Sent("making", "CANCEL"), 1);
    EXPECT_EQ(canceled, 1);
    MatchMaking::OnMatchmakingCanceled.Unsubscribe(sub);
}

// Queued, then `act`: the popup with `title` replaces the page and the failure is reported once with `reason`.
void MatchMakingServerTest::ExpectRefusal(const std::function<void()>& act, const std::string& title,
                                          const std::string& reason) {
    engine::Ref<MatchMaking> page(Open());
    ToPending(page.Get());
    act();
    // Each poll also moves the engine clock by 0.1 s, so a popup that waits on page timers can
    // appear while the server's message arrives in real time.
    ASSERT_TRUE(Pump([&] {
        Frame(0.1);
        return PopupTitle() == title;
    }));
    EXPECT_EQ(failures, std::vector<std::string>{reason});
    EXPECT_TRUE(PageGone(page)) << "the popup replaces the page";
}

TEST_F(MatchMakingServerTest, APushedTimeOutGivesItsPopup) {
    ExpectRefusal([&] { Control("progress/timedout", {{"userId", "player-1"}}); }, "زمان به پایان رسید",
                  "MatchmakingTimeout");
}

TEST_F(MatchMakingServerTest, ABusyStateWithoutIdsGivesItsPopup) {
    ExpectRefusal(
        [&] {
            Control("progress/busy", {{"userId", "player-1"}});
            // The busy state is only set on the server; this request fetches it at once, rather
            // than waiting for the page's own repeat 13 s later.
            MorvixSocket::Instance().state.SendStateRequest();
        },
        "شما در حال بازی هستید", "UserBusy");
}

TEST_F(MatchMakingServerTest, ASocketCloseGivesItsPopup) {
    ExpectRefusal([&] { server.Post("close", {{"user", "player-1"}, {"how", "disconnect"}}); }, "خطای شبکه",
                  "SocketDisconnected");
}

TEST_F(MatchMakingServerTest, WithoutNewsTheStateIsAskedAgainEveryThirteenSeconds) {
    MatchMaking* page = Open();
    ToPending(page);
    const int before = Sent("state");
    // 12.8 s and then 0.4 s step across the 13 s mark: no new request on the near side, exactly
    // one beyond it.
    Advance(12.8);
    EXPECT_EQ(Sent("state"), before);
    Advance(0.4);
    ASSERT_TRUE(Pump([&] { return Sent("state") == before + 1; }));
}

TEST_F(MatchMakingServerTest, NoOnlineTableGivesAnErrorAndClosesWithoutMake) {
    // SetUp stored table01 alone, so this id finds nothing in the stored settings.
    appState->SetSelectedGameTableId("table-that-is-not-stored");
    engine::Ref<MatchMaking> page(Open());
    ASSERT_TRUE(Pump([&] {
        Frame(0.1);
        return PopupTitle() == "خطا";
    }));
    EXPECT_TRUE(PageGone(page));
    // Runs past the 2 s at which a healthy page would start asking the server, to show that the
    // closed page sends no late request.
    Advance(3);
    EXPECT_EQ(Sent("making"), 0);
}

TEST_F(MatchMakingServerTest, ACancelledPageLeavesNoStateTimeoutBehind) {
    // The state is never answered; the player cancels while the page waits for it.
    server.Post("rule", {{"event", "state"}, {"mode", "drop"}, {"count", 10}});
    engine::Ref<MatchMaking> page(Open());
    Advance(2.1);
    ASSERT_TRUE(Pump([&] { return Sent("state") > 0; }));
    page->view->cancelButton->onClick.Invoke();
    EXPECT_TRUE(PageGone(page));
    // Long enough to pass the 13 s repeat as well. A wait left running by the closed page would
    // show here as a popup or a reported failure.
    Advance(16);
    EXPECT_EQ(PopupTitle(), "");
    EXPECT_TRUE(failures.empty());
}

TEST_F(MatchMakingServerTest, CancelInTheFirstTwoSecondsClosesAtOnceWithoutAStateRequest) {
    const int statesAtStart = Sent("state");
    engine::Ref<MatchMaking> page(Open());
    Advance(0.5);
    page->view->cancelButton->onClick.Invoke();
    EXPECT_TRUE(PageGone(page));
    // The page was cancelled at 0.5 s. Three more seconds carry the clock well past the 2 s mark,
    // where a surviving timer would have sent its request.
    Advance(3);
    EXPECT_EQ(Sent("state"), statesAtStart);
}

TEST_F(MatchMakingServerTest, LeavingTheQueuedPageByEscapeTakesThePlayerOutOfTheQueue) {
    engine::Ref<MatchMaking> page(Open());
    ToPending(page.Get());
    // The key is held for one frame and then released, so it does not stay down for later frames.
    engine::Input::InjectKey(SDLK_ESCAPE, true);
    Frame();
    engine::Input::InjectKey(SDLK_ESCAPE, false);
    ASSERT_TRUE(PageGone(page));
    // The page can be gone before the server has recorded the message, so the cancel is waited for
    // separately.
    ASSERT_TRUE(Pump([&] { return Sent("making", "CANCEL") == 1; }));
}

TEST_F(MatchMakingServerTest, WithoutTheServersConfirmationTheCloseButtonComesTwoSecondsAfterCancel) {
    engine::Ref<MatchMaking> page(Open());
    ToPending(page.Get());
    // Set after the make request went through, so the single drop falls on the cancel. The server
    // still records the dropped message, which is why the count below reaches one.
    server.Post("rule", {{"event", "making"}, {"mode", "drop"}, {"count", 1}});
    Click(320, 30);
    ASSERT_TRUE(Pump([&] { return Sent("making", "CANCEL") == 1; }));
    EXPECT_FALSE(page->view->cancelButton->GetGameObject()->ActiveSelf());
    Advance(1.9);
    EXPECT_FALSE(page->view->closeButton->GetGameObject()->ActiveSelf());
    Advance(0.2);
    ASSERT_TRUE(page->view->closeButton->GetGameObject()->ActiveSelf());
    // The close button has taken the place of the cancel button, so the same spot on the screen is
    // tapped again.
    Click(320, 30);
    ASSERT_TRUE(PageGone(page));
    // The condition never holds, so this simply gives a second cancel 300 ms of real time to
    // arrive before the count is checked.
    Pump([] { return false; }, 300);
    EXPECT_EQ(Sent("making", "CANCEL"), 1) << "the queue was left once";
}

TEST_F(MatchMakingServerTest, ABusyStateWithAFinishedMatchQueuesThePlayerAgain) {
    MatchMaking* page = Open();
    ToPending(page);
    Control("progress/busy", {{"userId", "player-1"}, {"matchId", "old"}, {"matchStatus", "FINISHED"}});
    MorvixSocket::Instance().state.SendStateRequest();
    // The page is already PENDING from the first queueing, so waiting for that state alone would
    // pass at once. The second MAKE has to be seen first.
    ASSERT_TRUE(Pump([&] { return Sent("making", "MAKE") == 2; }));
    ASSERT_TRUE(Pump([&] { return page->CurrentState() == MatchMakingState::PENDING; }));
    EXPECT_TRUE(failures.empty());
}

TEST_F(MatchMakingServerTest, ABusyStateWithAnActiveMatchRecallsIt) {
    MatchMaking* page = Open();
    ToPending(page);
    // Unlike a finished match, one with status PLAYED is still running: the page goes to STARTED
    // and asks for the match view instead of queueing again.
    Control("progress/busy", {{"userId", "player-1"}, {"matchId", "running"}, {"matchStatus", "PLAYED"}});
    MorvixSocket::Instance().state.SendStateRequest();
    ASSERT_TRUE(Pump([&] { return page->CurrentState() == MatchMakingState::STARTED; }));
    ASSERT_TRUE(Pump([&] { return Sent("match", "RECALL_VIEW") == 1; }));
    EXPECT_FALSE(page->view->cancelButton->GetGameObject()->ActiveSelf());
}

TEST_F(MatchMakingServerTest, TheMusicStaysDuckedOnlyWhenThePageEndsWithAMatch) {
    engine::Ref<MatchMaking> page(Open());
    Advance(0.5);
    EXPECT_EQ(music->calls, std::vector<std::string>{"duck 0.3"});
    page->view->cancelButton->onClick.Invoke();
    ASSERT_TRUE(PageGone(page));
    EXPECT_EQ(music->calls, (std::vector<std::string>{"duck 0.3", "restore"}));

    music->calls.clear();
    Control("match/config", {{"botAfterMs", 300}});
    page = Open();
    ToPending(page.Get());
    ASSERT_TRUE(Pump([&] { return page->CurrentState() == MatchMakingState::STARTED; }));
    // Destroys the page directly, with no cancel, as happens when a match takes over. The journal
    // then holds the duck without a restore after it.
    engine::Object::Destroy(page->GetGameObject());
    Frame();
    EXPECT_EQ(music->calls, std::vector<std::string>{"duck 0.3"});
}

TEST_F(MatchMakingServerTest, AFreeStateAfterAPairedMatchClosesThePage) {
    Control("match/config", {{"botAfterMs", 300}});
    engine::Ref<MatchMaking> page(Open());
    ToPending(page.Get());
    ASSERT_TRUE(Pump([&] { return page->CurrentState() == MatchMakingState::STARTED; }));
    // The server forgot the match: the page has nothing left to wait for.
    server.Post("rule", {{"event", "state"}, {"mode", "reply"}, {"count", 1},
                         {"reply", Json::array({Json{{"event", "state"}, {"tag", ""}, {"code", 200}, {"status", "SUCCEED"},
                                                     {"message", ""}, {"error", ""},
                                                     {"data", {{"userId", "player-1"}, {"status", "FREE"}}}}})}});
    MorvixSocket::Instance().state.SendStateRequest();
    EXPECT_TRUE(PageGone(page));
    // Still the first make request: a FREE answer after pairing closes the page and does not queue
    // the player again.
    EXPECT_EQ(Sent("making", "MAKE"), 1);
}

// A player with an account on the stand-in, and the server's settings tables stored as the start-up stores them.
class MatchEndTest : public MatchMakingServerTest {
protected:
    // Called from the base SetUp after the data folder is set, so the settings stored here go into
    // the temporary folder. The tables are only kept in a member, because SetUp afterwards stores
    // its own list with table01 alone; each test stores them again itself.
    std::string PlayerId() override {
        std::string out;
        EXPECT_EQ(server.Server().Http("POST", "/v1/api/app/auth/signup", R"({"name":"Arya"})", &out), 200) << out;
        std::ifstream in(POOL_SOURCE_DIR "/server/content/settings.json");
        std::stringstream text;
        text << in.rdbuf();
        auto settings = pool::json::Parse<Tavrin::Network::Api::SettingsItems>(text.str());
        EXPECT_TRUE(settings.Ok());
        if (settings.Ok()) {
            using Settings = foundation::LocalDB::Queries::Settings;
            const auto& s = settings.Value();
            Settings::UpdateMatchObjectivesSettings(std::vector<Tavrin::Network::Api::MatchObjective>(
                s.matchObjectives->begin(), s.matchObjectives->end()));
            Settings::UpdateTaskDailySettings(
                std::vector<Tavrin::Network::Api::TaskDailyItem>(s.tasksDaily->begin(), s.tasksDaily->end()));
            Settings::UpdateTaskWeeklySettings(
                std::vector<Tavrin::Network::Api::TaskWeeklyItem>(s.tasksWeekly->begin(), s.tasksWeekly->end()));
            tables = std::vector<Tavrin::Network::Api::TableItem>(s.tables->begin(), s.tables->end());
        }
        // The id comes from the sign-up answer, so the session and the signed-in user made from it
        // belong to a real account on the server.
        return pool::json::ParseJson(out).Value()["data"]["user"]["id"].get<std::string>();
    }
    std::vector<Tavrin::Network::Api::TableItem> tables;
};

TEST_F(MatchEndTest, AMatchPlayedThroughTheServerEndsOnTheResultPageWithItsXpRows) {
    Morvix::UI::MatchResult::RegisterMatchResultPage();
    foundation::LocalDB::Queries::Settings::UpdateTableSettings(tables);
    Control("match/config", {{"botAfterMs", 300}});
    MatchMaking* page = Open();
    ToPending(page);
    ASSERT_TRUE(Pump([&] { return page->CurrentState() == MatchMakingState::STARTED; }));
    Advance(7.2);
    auto& socket = MorvixSocket::Instance();
    ASSERT_TRUE(Pump([&] { return socket.match->LastStartedMatch.has_value(); }));
    // The player gives up: the computer wins, the server fills in the player's objectives and tasks.
    socket.SendLeaveRequest({});
    ASSERT_TRUE(Pump([&] { return socket.match->LastFinishedMatch.has_value(); }));
    auto* result = LoadPage<Morvix::UI::MatchResult::MatchResultDialog>("MatchResult");
    // A failed load returns null without saying why, so the logged errors are added to the test
    // output before the assertion stops it.
    if (!result) {
        for (const auto& line : log->Texts(engine::LogLevel::Error)) {
            ADD_FAILURE() << line;
        }
    }
    ASSERT_TRUE(result);
    ui::UIController::ShowDialog(result, ui::UIShowType::STACK);
    Advance(6);
    std::vector<std::string> rows;
    for (auto* r : result->view->XpRows()) {
        // Rows the result does not need stay inactive in the view and are left out of the
        // comparison.
        if (r->GetGameObject()->ActiveSelf()) {
            rows.push_back(r->rowText->GetText());
        }
    }
    // The loss gives 5 and both missed objectives give 0, so the total is 5. The task rows below
    // add up on their own: 10 + 100 = 110.
    EXPECT_EQ(rows, (std::vector<std::string>{"باخت  <color=#4CAF50><b>+5 XP</b></color>",
                                              "✗ سه توپ پشت سر هم  <color=#D32F2F><b>+0 XP</b></color>",
                                              "✗ یک توپ با باند  <color=#D32F2F><b>+0 XP</b></color>",
                                              "مجموع  <color=#4CAF50><b>+5 XP</b></color>"}));
    std::vector<std::string> tasks;
    for (auto* r : result->view->TaskRows()) {
        if (r->GetGameObject()->ActiveSelf()) {
            tasks.push_back(r->rowText->GetText());
        }
    }
    EXPECT_EQ(tasks, (std::vector<std::string>{"سه بازی انجام دهید  <color=#FF9800><b>+10 XP</b></color>",
                                               "ده بازی ببرید  <color=#FF9800><b>+100 XP</b></color>",
                                               "مجموع  <color=#4CAF50><b>+110 XP</b></color>"}));
    EXPECT_TRUE(result->view->youLostTitle->ActiveSelf());
    // Stops what is still animating before TearDown destroys the page, since the base TearDown of
    // this fixture does not do so.
    engine::Tweens::KillAll();
}

TEST_F(MatchEndTest, AMakeRequestRefusedForCoinsEndsInTheErrorPopup) {
    foundation::LocalDB::Queries::Settings::UpdateTableSettings(tables);
    Control("progress/stats", {{"userId", playerId}, {"coin", 50}});
    engine::Ref<MatchMaking> page(Open());
    // ToPending cannot be used, because a refused make request never brings the page to PENDING.
    Advance(2.1);
    ASSERT_TRUE(Pump([&] {
        Frame(0.1);
        return !PopupTitle().empty();
    }));
    EXPECT_EQ(failures, std::vector<std::string>{"err_match_matchRequest_insufficientCoin"});
    EXPECT_TRUE(PageGone(page));
    EXPECT_EQ(Sent("making", "CANCEL"), 0) << "an error ends the queueing; nothing to leave";
}

} // namespace
