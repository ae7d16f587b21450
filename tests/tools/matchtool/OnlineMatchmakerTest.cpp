// matchtool's way into an online match, headless against the stand-in server: what it says when there is no way
// in, and a restarted client on the same data folder signing in with its stored session. The engine's clock follows
// real time, as the server's timers do.
#include "StandInServer.h"
#include "tests/foundation/TempFolder.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "foundation/currency/Economy.h"
#include "foundation/events/Simulation.h"
#include "net/api/APIHandler.h"
#include "net/api/APIListener.h"
#include "net/auth/Authenticator.h"
#include "net/auth/NetworkInitializer.h"
#include "net/auth/SessionCookies.h"
#include "net/http/WebCore.h"
#include "net/socket/MorvixSocket.h"
#include "net/socket/NetworkManager.h"
#include "tools/matchtool/OnlineMatchmaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tools::OnlineMatchmaker;
using RealClock = std::chrono::steady_clock;

// Wall-clock UTC in milliseconds; it starts the fixture's ManualClock and resets it after every
// frame.
int64_t RealUtcMs() { return engine::SystemClock().UtcUnixMs(); }

class OnlineMatchmakerTest : public ::testing::Test {
protected:
    // Data, prefs and settings all go into the test's own temporary folder. Both runs of the
    // restart test share that folder, which is what lets the second find the first one's session.
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(folder.Path() / "data");
        engine::Prefs::UseFile(folder.Path() / "prefs.json");
        // No settings file of the machine's: the server address is the test's alone.
        engine::Settings::SetConfigFile(folder.Path() / "settings.json");
        // The network objects reset here are process-wide, so an earlier test in the same binary
        // could have left them in use.
        ResetNetwork();
    }
    void TearDown() override {
        // Does nothing when the test has already called End(); it matters when a failed ASSERT
        // leaves the test early with a matchmaker still alive.
        End();
        ResetNetwork();
        engine::Settings::Reset();
        engine::Paths::Reset();
    }
    // Puts the process-wide network state back as in a fresh process. The data folder's path is
    // not changed here, and the restart test counts on the stored session outliving this call.
    static void ResetNetwork() {
        Kavo::Core::WebCore::Reset();
        Tavrin::Network::Api::APIHandler::Reset();
        Tavrin::Network::Api::APIListener::ClearAll();
        Tavrin::Network::Auth::Authenticator::Reset();
        Tavrin::Network::NetworkInitializer::ResetForTests();
        Tavrin::Network::Auth::SessionCookies::Forget();
        Qarn::Economy::Economy::Reset();
    }
    // Builds the command line a user would type and begins matchmaking. An empty url leaves the
    // option out altogether, which is how the "no server address" case is made.
    void Start(const std::string& url) {
        std::vector<std::string> args = {"matchtool", "--online"};
        if (!url.empty()) {
            args.push_back("--server-url=" + url);
        }
        // The pointers lead into the strings of args, so args must be complete before this loop
        // and must outlive the parsing.
        std::vector<const char*> argv;
        for (const std::string& a : args) {
            argv.push_back(a.c_str());
        }
        engine::Settings::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        engine::GameObject* root = engine::GameObject::Create("[Online]");
        engine::GameObject::DontDestroyOnLoad(root);
        matchmaker = root->AddComponent<OnlineMatchmaker>();
        matchmaker->options.queueSeconds = 60;
        matchmaker->Begin();
    }
    // What a closed process takes with it: the matchmaker, the network objects, the socket.
    void End() {
        // Makes a second call harmless: tests call End() themselves and TearDown calls it again.
        if (matchmaker == nullptr) {
            return;
        }
        for (NetworkManager* kept : engine::GameObject::FindObjectsOfType<NetworkManager>(true)) {
            engine::Object::Destroy(kept->GetGameObject());
        }
        engine::Object::Destroy(matchmaker->GetGameObject());
        // One frame runs after the Destroy calls and before the scene and socket are reset, so
        // whatever Destroy leaves to the next frame still finds them.
        Frame();
        engine::SceneManager::Reset();
        MorvixSocket::ResetInstance();
        Kavo::EventManager::Simulation::Clear();
        matchmaker = nullptr;
    }
    // The step is a fixed 1/60 s (about 16.7 ms) but the pause is only 5 ms, so frame time can run
    // up to about three times faster than real time. UTC is therefore set from the system after
    // each step.
    void Frame() {
        app.Step(1.0 / 60.0);
        clock.SetUtcUnixMs(RealUtcMs());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Tests the condition before the deadline and before the first frame, so one that already
    // holds costs no frame. With a condition that never holds it serves as a plain wait, and the
    // false it returns is ignored.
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
    OnlineMatchmaker::Phase Phase() const { return matchmaker->CurrentPhase(); }
    // Counts lines, not occurrences within a line. The capture belongs to the fixture, so the
    // count runs over every Start and End of one test.
    size_t Logged(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : log.Lines()) {
            n += line.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    foundation::testing::TempFolder folder;
    // Declared before app, which keeps its address: the clock is built first and destroyed last.
    engine::ManualClock clock{RealUtcMs()};
    engine::Application app{&clock};
    engine::LogCapture log;
    OnlineMatchmaker* matchmaker = nullptr;
};

TEST_F(OnlineMatchmakerTest, NoWayInIsSaidOnceAndNotTriedAgain) {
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
        ASSERT_TRUE(RunUntil([&] { return Phase() == OnlineMatchmaker::Phase::Failed; }, 20.0)) << matchmaker->Status();
        // rfind with position 0 looks only at the start, so this is a prefix test; the first case
        // ends in a reason that is not spelled out here.
        EXPECT_EQ(matchmaker->Status().rfind(c.says, 0), 0u) << matchmaker->Status();
        // The log is not emptied between cases, but the three texts differ, so each must still be
        // found exactly once.
        EXPECT_EQ(Logged("[Online] " + c.says), 1u);
        RunUntil([] { return false; }, 0.5);
        EXPECT_EQ(Phase(), OnlineMatchmaker::Phase::Failed);
        End();
        ResetNetwork();
    }
}

TEST_F(OnlineMatchmakerTest, ARestartedClientSignsInWithItsStoredSessionAndSignsUpNoSecondGuest) {
    // The server lives outside the loop, so both runs meet the same one and its request list
    // covers both. The bot delay of 120000 ms is two minutes, longer than the 20 s wait for
    // Queueing and the 60 s queue set in Start.
    pool::testing::StandInServer server({{}, {"--quiet", "--bot-after-ms", "120000"}});
    std::vector<std::string> ids;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        Start(server.BaseUrl());
        ASSERT_TRUE(RunUntil([&] { return Phase() == OnlineMatchmaker::Phase::Queueing; }, 20.0))
            << matchmaker->Status();
        const auto user = Tavrin::Network::Auth::Authenticator::User();
        ASSERT_TRUE(user && user->UserId);
        ids.push_back(*user->UserId);
        matchmaker->Cancel();
        // A few frames for the cancel to be carried out before End() takes the socket away.
        RunUntil([] { return false; }, 0.2);
        End();
        ResetNetwork();
    }
    // A failed ASSERT in the loop leaves the test, so both ids are present here.
    EXPECT_EQ(ids[0], ids[1]);
    int signups = 0;
    for (const auto& r : server.Requests()) {
        signups += r["path"] == "/v1/api/app/auth/signup" ? 1 : 0;
    }
    EXPECT_EQ(signups, 1);
    // Once in two runs: the first had no stored session to sign in with.
    EXPECT_EQ(Logged("[Online] Signed in with the stored session as " + ids[0]), 1u);
}

} // namespace
