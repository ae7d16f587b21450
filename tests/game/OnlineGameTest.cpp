// The online game's shell headless against the stand-in server on a free port: what the waiting room says when
// there is no way in, the queue tried again when no opponent comes, and the loop from one online match (lost on
// time here: nobody plays the person's turn) through the waiting room to the next. The engine's clock follows
// real time, as the server's timers do.
#include "StandInServer.h"
#include "tests/foundation/TempFolder.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"
#include "game/OnlineGame.h"
#include "match/view/PoolGameView.h"
#include "economy/currency/Economy.h"
#include "net/api/APIHandler.h"
#include "net/api/APIListener.h"
#include "net/auth/Authenticator.h"
#include "net/auth/NetworkInitializer.h"
#include "net/auth/SessionCookies.h"
#include "net/socket/NetworkManager.h"
#include "net/http/WebCore.h"
#include "sim/bot/profiles/BotAimProfileLibrary.h"
#include "sim/table/SimLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using RealClock = std::chrono::steady_clock;

int64_t RealUtcMs() { return engine::SystemClock().UtcUnixMs(); }

class OnlineGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(folder.Path() / "data");
        engine::Prefs::UseFile(folder.Path() / "prefs.json");
        // No settings file of the machine's: the server address is the test's alone.
        engine::Settings::SetConfigFile(folder.Path() / "settings.json");
        ResetNetwork();
        previousSimSink = sim::SimLog::SetSink([](std::string_view, sim::SimLog::Level) {});
        sim::BotAimProfileLibrary::SetTextResourceLoader({});
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(fs::path(POOL_SOURCE_DIR) / "content"));
        loads = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
    }
    void TearDown() override {
        if (loop != nullptr) {
            TearDownOnlineGame();
        }
        app.InputPoll.Unsubscribe(loads);
        engine::ContentCatalogue::Shared().Close();
        ResetNetwork();
        sim::SimLog::SetSink(previousSimSink);
        engine::Settings::Reset();
        engine::Paths::Reset();
    }

    // The network library's process-wide state as a fresh process has it.
    static void ResetNetwork() {
        Kavo::Core::WebCore::Reset();
        Tavrin::Network::Api::APIHandler::Reset();
        Tavrin::Network::Api::APIListener::ClearAll();
        Tavrin::Network::Auth::Authenticator::Reset();
        Tavrin::Network::NetworkInitializer::ResetForTests();
        Tavrin::Network::Auth::SessionCookies::Forget();
        Qarn::Economy::Economy::Reset();
    }

    void Start(const std::string& url, OnlineMatchmaker::Options options = {}) {
        std::vector<std::string> args = {"pool", "--online"};
        if (!url.empty()) {
            args.push_back("--server-url=" + url);
        }
        std::vector<const char*> argv;
        for (const std::string& a : args) {
            argv.push_back(a.c_str());
        }
        engine::Settings::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        loop = SetUpOnlineGame(nullptr, options);
        ASSERT_NE(loop, nullptr);
    }
    // One frame of 1/60 s, paced to real time.
    void Frame() {
        app.Step(1.0 / 60.0);
        clock.SetUtcUnixMs(RealUtcMs());
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    bool RunUntil(const std::function<bool()>& done, double realSeconds) {
        const auto end = RealClock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (RealClock::now() > end) {
                return false;
            }
            Frame();
        }
        return true;
    }
    std::string Status() const {
        engine::Text* text = LobbyStatusText();
        return text != nullptr ? text->GetText() : std::string("(no waiting room)");
    }
    OnlineMatchmaker::Phase Phase() const { return loop->matchmaker->CurrentPhase(); }
    size_t Logged(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : log.Lines()) {
            n += line.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // The client's own lines about the queue and the socket's state, for a failure's message.
    std::string QueueLines() const {
        std::string out;
        for (const auto& line : log.Lines()) {
            for (const char* key : {"[Online]", "[Matchmaking]", "State :", "[State]", "Update of"}) {
                if (line.text.find(key) != std::string::npos) {
                    out += line.text.substr(0, 300) + "\n";
                    break;
                }
            }
        }
        return out;
    }

    foundation::testing::TempFolder folder;
    engine::ManualClock clock{RealUtcMs()};
    engine::Application app{&clock};
    engine::LogCapture log;
    engine::HandlerId loads = 0;
    sim::SimLog::Sink previousSimSink;
    OnlineMatchLoop* loop = nullptr;
};

TEST_F(OnlineGameTest, NoWayInIsShownInTheWaitingRoomAndInTheLog) {
    // A port nobody listens on: a server just stopped.
    std::string closedUrl;
    {
        pool::testing::StandInServer gone({{}, {"--quiet"}});
        closedUrl = gone.BaseUrl();
    }
    struct Case {
        const char* name;
        std::string url;
        std::string says;
    };
    const Case cases[] = {
        {"no server there", closedUrl, "The guest sign-in at " + closedUrl + " failed: "},
        {"no server address", "", "No server address: give --server-url=URL"},
        {"an address without its closing slash", closedUrl.substr(0, closedUrl.size() - 1),
         "The server address must end in \"/\": " + closedUrl.substr(0, closedUrl.size() - 1) + " (give " +
             closedUrl + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.url);
        ASSERT_TRUE(RunUntil([&] { return Phase() == OnlineMatchmaker::Phase::Failed; }, 20.0)) << QueueLines();
        EXPECT_EQ(Status().rfind(c.says, 0), 0u) << QueueLines();
        EXPECT_EQ(Logged("[Online] " + c.says), 1u);
        // It stays on screen: no silent retry, no match.
        RunUntil([] { return false; }, 0.5);
        EXPECT_EQ(Phase(), OnlineMatchmaker::Phase::Failed);
        EXPECT_EQ(Status().rfind(c.says, 0), 0u) << Status();
        EXPECT_EQ(loop->Matches(), 0);
        TearDownOnlineGame();
        loop = nullptr;
        ResetNetwork();
    }
}

// A window closed and started again on the same data folder is the same player: its stored session is checked
// first and no second guest is signed up.
TEST_F(OnlineGameTest, ARestartedWindowSignsInWithItsStoredSessionAndSignsUpNoSecondGuest) {
    pool::testing::StandInServer server({{}, {"--quiet", "--bot-after-ms", "120000"}});
    std::vector<std::string> ids;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        Start(server.BaseUrl());
        ASSERT_TRUE(RunUntil([&] { return Phase() == OnlineMatchmaker::Phase::Queueing; }, 20.0)) << QueueLines();
        const auto user = Tavrin::Network::Auth::Authenticator::User();
        ASSERT_TRUE(user && user->UserId);
        ids.push_back(*user->UserId);
        // What a closed window's process takes with it: the network objects kept across scenes.
        for (NetworkManager* kept : engine::GameObject::FindObjectsOfType<NetworkManager>(true)) {
            engine::Object::Destroy(kept->GetGameObject());
        }
        Frame();
        TearDownOnlineGame();
        loop = nullptr;
        ResetNetwork();
    }
    EXPECT_EQ(ids[0], ids[1]);
    int signups = 0;
    for (const auto& r : server.Requests()) {
        signups += r["path"] == "/v1/api/app/auth/signup" ? 1 : 0;
    }
    EXPECT_EQ(signups, 1);
    EXPECT_EQ(Logged("[Online] Signed in with the stored session as " + ids[0]), 1u);
}

TEST_F(OnlineGameTest, NoOpponentInTheTimeLimitIsSaidAndTheQueueIsTriedAgain) {
    pool::testing::StandInServer server({{}, {"--quiet", "--bot-after-ms", "120000"}});
    OnlineMatchmaker::Options options;
    options.queueSeconds = 1;
    Start(server.BaseUrl(), options);
    ASSERT_TRUE(RunUntil([&] { return Phase() == OnlineMatchmaker::Phase::Failed; }, 20.0)) << Status();
    EXPECT_EQ(Status(), "No opponent was found on table01 within 1 s");
    EXPECT_TRUE(loop->matchmaker->FailedInQueue());
    // After the same delay as between matches, queued again.
    ASSERT_TRUE(RunUntil([&] { return Phase() == OnlineMatchmaker::Phase::Queueing; }, 10.0)) << Status();
    EXPECT_EQ(Status().rfind("Looking for an opponent on table01", 0), 0u) << Status();
    EXPECT_TRUE(RunUntil([&] { return Logged("[Matchmaking] Requesting a match at table table01") == 2; }, 10.0))
        << QueueLines();
}

TEST_F(OnlineGameTest, AMatchLostOnTimeLeadsBackToTheWaitingRoomAndIntoTheNextMatch) {
    // The computer opponent comes at once; the person's turn is lost after one second and one of extra time.
    pool::testing::StandInServer server(
        {{}, {"--quiet", "--bot-after-ms", "100", "--turn-seconds", "1", "--extra-seconds", "1"}});
    Start(server.BaseUrl());
    const auto view = [] { return engine::GameObject::FindObjectOfType<match::PoolGameView>(); };
    ASSERT_TRUE(RunUntil([&] { return view() != nullptr && view()->GameManager() != nullptr; }, 30.0)) << Status();
    EXPECT_EQ(loop->Matches(), 1);
    EXPECT_TRUE(loop->InMatch());
    EXPECT_EQ(view()->CurrentMode(), match::GameMode::Online);
    EXPECT_TRUE(view()->IsMyTurn()) << "queued alone, the person is the first player";

    // Lost on time: the table locks and says so, stays a moment, then the waiting room queues for the next match.
    ASSERT_TRUE(RunUntil([&] { return view() == nullptr || view()->matchEndShown; }, 30.0));
    ASSERT_NE(view(), nullptr) << "the table left without showing the end";
    EXPECT_EQ(view()->matchEndText, "باختی! وقت شما تمام شد");
    EXPECT_TRUE(view()->CheckForInputLock());
    ASSERT_TRUE(RunUntil([&] { return !loop->InMatch() && LobbyStatusText() != nullptr; }, 30.0));
    EXPECT_EQ(view(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return view() != nullptr && view()->GameManager() != nullptr; }, 30.0)) << Status();
    EXPECT_EQ(loop->Matches(), 2);

    std::string body;
    ASSERT_EQ(server.Http("GET", "/__test/match/matches", "", &body), 200);
    const Json matches = Json::parse(body);
    ASSERT_EQ(matches.size(), 2u) << body;
    int finished = 0;
    for (const auto& [id, m] : matches.items()) {
        if (m["status"] == "FINISHED") {
            ++finished;
            EXPECT_EQ(m["endCause"], "TURN_TIMEOUT");
            EXPECT_EQ(m["winner"], 2) << "the computer opponent wins on time";
        }
    }
    EXPECT_EQ(finished, 1);
}

} // namespace
} // namespace game::testing
