// The online match as a person plays it: `pool --online` in a window on an X server the test starts, against a
// headless matchtool --online client, both through the stand-in server on a free port. The person breaks with
// real mouse events, the server applies that shot for the window's player, the other client plays, the window's
// table follows the server (its cue ball where the server left it, the turn as the server says), and Escape leaves
// the match on the socket, which the other client sees as its win. Screenshots are kept beside the build
// (test-artifacts/play) for a look; they are not goldens. Also: the online options' mistakes on the command line.
#include "StandInServer.h"
#include "tests/play/GameWindow.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace playtest;
using Json = nlohmann::json;

class OnlineWindowTest : public WindowTest {
protected:
    OnlineWindowTest() : WindowTest("pool-online-window-test") {}
    void SetUp() override {
        WindowTest::SetUp();
        if (!Ready()) {
            return;
        }
        // No computer opponent: the window must be paired with the other client.
        server = std::make_unique<pool::testing::StandInServer>(
            pool::testing::StandInServer::Options{{}, {"--quiet", "--bot-after-ms", "120000"}});
    }
    void TearDown() override {
        window.reset();
        opponent.reset();
        server.reset();
        WindowTest::TearDown();
    }

    Json Get(const std::string& path) const {
        std::string body;
        EXPECT_EQ(server->Http("GET", path, "", &body), 200) << path;
        return Json::parse(body, nullptr, false);
    }
    // The server's record of an applied shot, once it is there.
    std::optional<Json> Served(int shotNumber) const {
        const Json log = Get("/__test/match/log");
        for (const Json& e : log) {
            if (e.value("shotNumber", 0) == shotNumber && e.value("result", "") == "applied") {
                return e;
            }
        }
        return std::nullopt;
    }
    std::optional<Json> WaitForServed(int shotNumber, double seconds) const {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (auto e = Served(shotNumber)) {
                return e;
            }
            if (Clock::now() > end) {
                return std::nullopt;
            }
            Pause(100);
        }
    }
    // The pixels of the disc in the middle of a ball at (x, y) that show cloth, and those that are white.
    struct Disc {
        int pixels = 0, cloth = 0, white = 0;
    };
    Disc DiscAt(int x, int y) const {
        constexpr int r = 7; // well inside a ball's radius on this screen
        Disc d;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                if (dx * dx + dy * dy > r * r) {
                    continue;
                }
                ++d.pixels;
                const Rgb c = screen->At(x + dx, y + dy);
                d.cloth += c.g > c.r + 40 && c.g > c.b + 20 ? 1 : 0;
                d.white += std::min({c.r, c.g, c.b}) > 150 ? 1 : 0;
            }
        }
        return d;
    }
    // The cue ball is drawn at (x, y): no cloth shows in its middle and much of it is white. Part of it may lie
    // under the aim line or the aim marker's cross, and its marks may have rolled to the top.
    bool WhiteBallAt(int x, int y) const {
        const Disc d = DiscAt(x, y);
        return d.cloth * 20 <= d.pixels && d.white * 10 >= d.pixels * 3;
    }
    // For a failure message: what the screen shows at (x, y), and the nearest place within 12 px where the cue
    // ball check would hold (an offset drawing tells apart from a covered or missing ball).
    std::string WhiteBallReport(int x, int y) const {
        const Disc d = DiscAt(x, y);
        std::string text = "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(d.cloth) +
                           " cloth and " + std::to_string(d.white) + " white of " + std::to_string(d.pixels) +
                           " pixels; ";
        std::optional<std::pair<int, int>> nearest;
        for (int dy = -12; dy <= 12; ++dy) {
            for (int dx = -12; dx <= 12; ++dx) {
                const bool closer = !nearest || dx * dx + dy * dy < nearest->first * nearest->first +
                                                                       nearest->second * nearest->second;
                if (closer && WhiteBallAt(x + dx, y + dy)) {
                    nearest = std::make_pair(dx, dy);
                }
            }
        }
        return text + (nearest ? "the check holds " + std::to_string(nearest->first) + "," +
                                     std::to_string(nearest->second) + " px off"
                               : std::string("it holds nowhere within 12 px"));
    }
    std::string Diagnosis() const {
        const std::string log = window ? window->Log() : std::string();
        const std::string other = opponent ? opponent->Log() : std::string();
        auto tail = [](const std::string& s) { return s.substr(s.size() > 6000 ? s.size() - 6000 : 0); };
        return "\nwindow log tail:\n" + tail(log) + "\nopponent output tail:\n" + tail(other) +
               "\nserver shots: " + Get("/__test/match/log").dump();
    }

    std::unique_ptr<pool::testing::StandInServer> server;
    std::unique_ptr<GameProcess> window;
    std::unique_ptr<GameProcess> opponent;
};

TEST_F(OnlineWindowTest, APersonBreaksWithTheMouseTheOtherClientAnswersAndTheWindowFollowsTheServer) {
    window = std::make_unique<GameProcess>(data / "window.log", data);
    ASSERT_TRUE(window->Start(POOL_GAME_PATH, xserver->Display(),
                              {"--online", "--server-url=" + server->BaseUrl(), "--name", "Person",
                               "--data-dir=" + (data / "data").string(),
                               std::string("--content-dir=") + POOL_SOURCE_DIR + "/content"}));
    // Queued first, the window's player is the first player and breaks.
    ASSERT_TRUE(window->WaitForLog("[Matchmaking] Ack:", 1, 30.0)) << Diagnosis();
    Pause(300);
    Shot("online-1-waiting.png");
    std::smatch signedIn;
    const std::string windowLog = window->Log();
    ASSERT_TRUE(std::regex_search(windowLog, signedIn, std::regex("Just signed in ([0-9a-f]+)"))) << Diagnosis();
    const std::string me = signedIn[1];

    // The other client, its computer player on its side, its engine at four times real time.
    opponent = std::make_unique<GameProcess>(data / "opponent.out", data);
    ASSERT_TRUE(opponent->Start(MATCHTOOL_PATH, xserver->Display(),
                                {"--online", "--server-url=" + server->BaseUrl(), "--name", "Opponent", "--seed",
                                 "3", "--speed", "4", "--stall-seconds", "60",
                                 "--log", (data / "opponent.log").string(),
                                 std::string("--content-dir=") + POOL_SOURCE_DIR + "/content"}));

    bool racked = false;
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (!racked && Clock::now() < until) {
        racked = window->Count("[Online] The match starts") > 0 && screen->RackShows();
        Pause(100);
    }
    ASSERT_TRUE(racked) << "no racked table in the online match" << Diagnosis();
    Shot("online-2-racked.png");

    // The person strikes until the turn passes (a pot keeps it); each shot is applied for the window's player.
    // The struck shot's line, as the console shows it (its colour tags left out off a terminal).
    const std::string strike = "[info]  {\"declaredPocket\":";
    int shot = 0;
    Json served;
    do {
        ++shot;
        ASSERT_LE(shot, 4) << "the person kept the turn four times" << Diagnosis();
        const size_t struck = window->Count(strike);
        // The turn and the table are back after the previous shot: the cue ball rests, the power bar answers.
        Pause(shot == 1 ? 300 : 1500);
        // A loaded machine can drop a drag's motion between two slow frames; a person pulls again.
        bool hit = false;
        for (int pull = 0; pull < 3 && !hit; ++pull) {
            screen->DragPower(shot == 1 ? 0.35f : 0.5f);
            hit = window->WaitForLog(strike, struck + 1, 5.0);
        }
        ASSERT_TRUE(hit) << "the release did not strike" << Diagnosis();
        ASSERT_EQ(window->Count(strike), struck + 1) << "one release struck twice" << Diagnosis();
        if (shot == 1) {
            Pause(1500);
            Shot("online-3-break.png");
        }
        const std::optional<Json> applied = WaitForServed(shot, 40.0);
        ASSERT_TRUE(applied) << "the server did not apply shot " << shot << Diagnosis();
        served = *applied;
        EXPECT_EQ(served["user"], me) << served.dump();
        EXPECT_EQ(served["action"], "PLAY") << served.dump();
        ASSERT_TRUE(served["winner"].is_null()) << served.dump();
        if (served["nowPlaying"] == 1) {
            // Still the person's: the window catches up with the server's state before the next stroke.
            ASSERT_TRUE(window->WaitForLog("[GameSyncModule] Sync Complete. My Turn: True", static_cast<size_t>(shot),
                                           30.0))
                << Diagnosis();
        }
    } while (served["nowPlaying"] == 1);

    // The other client plays its turn; the window replays it and lands on the server's table.
    const int theirs = shot + 1;
    const std::optional<Json> answer = WaitForServed(theirs, 60.0);
    ASSERT_TRUE(answer) << "the other client's shot never reached the server" << Diagnosis();
    EXPECT_NE((*answer)["user"], me);
    ASSERT_EQ(Get("/__test/match/matches").size(), 1u);

    // The window against the server's latest state: the other client may keep the turn and play on while this
    // looks, so the turn and the cue ball are read from the server again each time.
    struct Expected {
        std::string synced;
        std::optional<std::pair<int, int>> cue; // where the server left the cue ball, when on the table
    };
    auto latest = [&]() -> std::optional<Expected> {
        const Json log = Get("/__test/match/log");
        const Json matches = Get("/__test/match/matches");
        if (!log.is_array() || log.empty() || matches.size() != 1) {
            return std::nullopt;
        }
        const Json& state = matches.begin().value()["state"];
        if (state["shotNumber"] != log.back()["shotNumber"]) {
            return std::nullopt; // a shot landed between the two reads
        }
        Expected e;
        e.synced = std::string("[GameSyncModule] Sync Complete. My Turn: ") +
                   (log.back()["nowPlaying"] == 1 ? "True" : "False");
        const Json& balls = state["onTableBalls"];
        if (!state["ballInHand"].get<bool>() && std::find(balls.begin(), balls.end(), 0) != balls.end()) {
            const double x = state["ballPositionsX"][0].get<double>() / 4294967296.0;
            const double y = state["ballPositionsY"][0].get<double>() / 4294967296.0;
            e.cue = std::make_pair(ScreenX(static_cast<float>(x)), ScreenY(static_cast<float>(y)));
        }
        return e;
    };
    std::optional<Expected> expected;
    bool followed = false;
    bool turnAgreed = false;
    const auto followUntil = Clock::now() + std::chrono::seconds(40);
    while (!followed && Clock::now() < followUntil) {
        expected = latest();
        const std::string log = window->Log();
        const size_t lastSync = log.rfind("[GameSyncModule] Sync Complete. My Turn: ");
        const bool turnAgrees = expected && lastSync != std::string::npos &&
                                log.compare(lastSync, expected->synced.size(), expected->synced) == 0 &&
                                window->Count("[GameSyncModule] Sync Complete.") > static_cast<size_t>(shot);
        turnAgreed = turnAgrees;
        followed = turnAgrees && screen->Grab() && (!expected->cue || WhiteBallAt(expected->cue->first, expected->cue->second));
        if (!followed) {
            Pause(200);
        }
    }
    Shot("online-4-opponent-played.png");
    ASSERT_TRUE(followed) << "the window's table did not follow the server after shot " << theirs
                          << (turnAgreed ? "; the turn agreed" : "; the turn did not agree")
                          << (expected && expected->cue
                                  ? " (cue ball expected " + WhiteBallReport(expected->cue->first, expected->cue->second) + ")"
                                  : std::string())
                          << Diagnosis();
    EXPECT_TRUE(window->Running());

    // Escape leaves the match on the socket: the other client sees the match end as its win.
    screen->Key(XK_Escape);
    EXPECT_EQ(window->WaitForExit(15.0), 0) << "Escape did not close the window" << Diagnosis();
    EXPECT_EQ(window->Count("[Game] Escape: leaving"), 1u);
    EXPECT_EQ(opponent->WaitForExit(60.0), 0) << Diagnosis();
    const std::string out = opponent->Log();
    const size_t endAt = out.rfind("{\"event\":\"end\"");
    ASSERT_NE(endAt, std::string::npos) << out;
    const Json end = Json::parse(out.substr(endAt, out.find('\n', endAt) - endAt), nullptr, false);
    EXPECT_EQ(end["ended"], true) << end.dump();
    EXPECT_EQ(end["won"], true) << end.dump();
}

// The online options' mistakes stop the program before any window, with exit status 2 and the reason.
TEST(PoolArguments, BadOnlineArgumentsExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"--online", "--name", ""}, "pool: --name takes 1 to 64 bytes, not ''"},
        {{"--online", "--table", std::string(65, 't')}, "pool: --table takes 1 to 64 bytes"},
        {{"--online", "--name"}, "pool: unknown or incomplete argument '--name'"},
        {{"--online", "--server-url"}, "pool: unknown or incomplete argument '--server-url'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string command = POOL_GAME_PATH;
        for (const std::string& a : c.args) {
            command += " '" + a + "'";
        }
        command += " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
            out.append(buffer, n);
        }
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 2) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

} // namespace
