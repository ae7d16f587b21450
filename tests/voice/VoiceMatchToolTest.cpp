// Headless clients (matchtool) signed in by mobile number play an online match on the stand-in game server with
// Janus beside it; the server hands out the voice tokens and makes the match's room. Each case says who plays and
// what each client's voice line must show.

#include "JanusServer.h"
#include "StandInServer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pool::testing {
namespace {

using Json = nlohmann::json;

// One matchtool run whose lines go to a file, stopped by the test once it has seen enough.
class Client {
public:
    Client(const std::string& name, std::vector<std::string> args) {
        out_ = "/tmp/pool-voice-" + name + "-" + std::to_string(getpid()) + ".out";
        log_ = out_ + ".log";
        args.insert(args.begin(), MATCHTOOL_PATH);
        args.insert(args.end(), {"--log", log_});
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn(&pid_, MATCHTOOL_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Client() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (!::testing::Test::HasFailure()) {
            std::remove(out_.c_str());
            std::remove(log_.c_str());
        } else {
            std::fprintf(stderr, "kept %s and %s\n", out_.c_str(), log_.c_str());
        }
    }
    // The last line of that event written so far.
    Json Last(const std::string& event) const {
        std::ifstream in(out_);
        std::string line;
        Json last;
        while (std::getline(in, line)) {
            auto j = Json::parse(line, nullptr, false);
            if (j.is_object() && j.value("event", "") == event) {
                last = j;
            }
        }
        return last;
    }
    Json LastVoice() const { return Last("voice"); }
    int Events(const std::string& event) const {
        std::ifstream in(out_);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            auto j = Json::parse(line, nullptr, false);
            n += j.is_object() && j.value("event", "") == event ? 1 : 0;
        }
        return n;
    }


private:
    pid_t pid_ = -1;
    std::string out_;
    std::string log_;
};

bool WaitFor(const std::function<bool()>& done, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

double Level(const Json& voice, const char* hz) { return voice["levels"].value(hz, -200.0); }

// The client hears `heard` 30 dB above the reference and above its own tone.
bool Hears(const Json& voice, const char* heard, const char* own) {
    return voice.is_object() && voice.value("active", false) && Level(voice, heard) - Level(voice, "1000") >= 30 &&
           Level(voice, heard) - Level(voice, own) >= 30;
}

struct Player {
    std::string name;
    std::string mobile; // empty: a guest
    const char* tone;
};

struct Case {
    std::string name;
    std::vector<Player> players;
    int botAfterMs;
    // What each player's last voice line must show.
    std::function<bool(const std::vector<Json>&)> holds;
    // Then: the server rotates the first player's token (one reconnect with it), or Janus stops and starts again on
    // its ports (the clients' reconnect loops find the rooms the server made again); the voice holds again after.
    enum class Then { Nothing, RotateToken, RestartJanus } then = Then::Nothing;
    const char* speed = "4";
    // Voice tokens the server handed out in its one room; none: no room at all.
    std::size_t tokens = 2;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class VoiceThroughTheGameServer : public ::testing::TestWithParam<Case> {};

TEST_P(VoiceThroughTheGameServer, Holds) {
    const Case& c = GetParam();
    JanusServer janus;
    janus.Start();
    StandInServer server({{}, {"--quiet", "--bot-after-ms", std::to_string(c.botAfterMs), "--janus-url", janus.Url(),
                               "--janus-admin-key", janus.AdminKey()}});
    std::vector<std::unique_ptr<Client>> clients;
    for (const auto& p : c.players) {
        std::vector<std::string> args = {"--online", "--server-url=" + server.BaseUrl(), "--name", p.name,
                                         "--voice", p.tone, "--voice-url", janus.Url(), "--seed", "3",
                                         "--speed", c.speed};
        if (!p.mobile.empty()) {
            args.insert(args.end(), {"--mobile", p.mobile});
        }
        clients.push_back(std::make_unique<Client>(c.name + "-" + p.name, args));
    }
    std::vector<Json> last;
    const bool held = WaitFor([&] {
        last.clear();
        for (const auto& client : clients) {
            last.push_back(client->LastVoice());
        }
        return c.holds(last);
    });
    ASSERT_TRUE(held) << Json(last).dump();
    std::string text;
    ASSERT_EQ(server.Http("GET", "/__test/voice/rooms", "", &text), 200);
    const Json rooms = Json::parse(text);
    if (c.tokens == 0) {
        EXPECT_TRUE(rooms.empty()) << text;
    } else {
        ASSERT_EQ(rooms.size(), 1u) << text;
        EXPECT_TRUE(rooms.begin()->value("created", false)) << text;
        EXPECT_EQ((*rooms.begin())["tokens"].size(), c.tokens) << text;
    }
    // On lines written after the call: two more seconds of what the sinks heard.
    auto holdsAgain = [&] {
        const int from = clients[0]->Events("voice");
        return WaitFor([&] {
            if (clients[0]->Events("voice") < from + 2) {
                return false;
            }
            last = {clients[0]->LastVoice(), clients[1]->LastVoice()};
            return c.holds(last);
        });
    };
    if (c.then == Case::Then::RestartJanus) {
        janus.Stop();
        ASSERT_TRUE(WaitFor([&] { return clients[0]->Events("voiceLost") == 1 && clients[1]->Events("voiceLost") == 1; }));
        const int seen = clients[0]->Events("voice");
        // A's lines say the voice is down until the room is back.
        ASSERT_TRUE(WaitFor([&] { return clients[0]->Events("voice") > seen && !clients[0]->LastVoice().value("active", true); }));
        janus.Start();
        // Heard again: the clients' reconnect loops find the room the server made again.
        EXPECT_TRUE(holdsAgain()) << Json(last).dump();
        EXPECT_EQ(clients[0]->Events("voiceFailed") + clients[1]->Events("voiceFailed"), 0);
        return;
    }
    if (c.then != Case::Then::RotateToken) {
        return;
    }
    const std::string userId = clients[0]->Last("begin").value("userId", "");
    std::string reply;
    ASSERT_EQ(server.Http("POST", "/__test/voice/rotate", Json{{"userId", userId}}.dump(), &reply), 200) << reply;
    EXPECT_TRUE(WaitFor([&] { return clients[0]->Events("voiceRefreshed") == 1; }, 90));
    EXPECT_EQ(clients[0]->Events("voiceFailed"), 0);
    EXPECT_TRUE(holdsAgain()) << Json(last).dump();
}

const Case cases[] = {
    {"TwoMobilePlayersHearEachOther",
     {{"Arya", "09120000001", "440"}, {"Babak", "09120000002", "660"}},
     60000,
     [](const std::vector<Json>& v) { return Hears(v[0], "660", "440") && Hears(v[1], "440", "660"); }},
    {"ARotatedTokenReconnectsOnce",
     {{"Arya", "09120000001", "440"}, {"Babak", "09120000002", "660"}},
     60000,
     [](const std::vector<Json>& v) { return Hears(v[0], "660", "440") && Hears(v[1], "440", "660"); },
     Case::Then::RotateToken},
    {"JanusRestartedBringsVoiceBack",
     {{"Arya", "09120000001", "440"}, {"Babak", "09120000002", "660"}},
     60000,
     [](const std::vector<Json>& v) { return Hears(v[0], "660", "440") && Hears(v[1], "440", "660"); },
     Case::Then::RestartJanus,
     "1"},
    {"AGuestHasNoVoice",
     {{"Arya", "09120000001", "440"}, {"Guest", "", "660"}},
     60000,
     [](const std::vector<Json>& v) {
         return v[1].is_object() && v[1].value("availability", "") == "UnavailableGuest" && !v[1].value("active", true) &&
                v[0].is_object() && v[0].value("active", false) && Level(v[0], "660") < -60;
     },
     Case::Then::Nothing, "4", 1},
    {"ABotMatchHasNoRoom",
     {{"Arya", "09120000001", "440"}},
     300,
     [](const std::vector<Json>& v) {
         return v[0].is_object() && v[0].value("availability", "") == "UnavailableOpponentBot" &&
                !v[0].value("active", true);
     },
     Case::Then::Nothing, "4", 0},
};

INSTANTIATE_TEST_SUITE_P(Voice, VoiceThroughTheGameServer, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
} // namespace pool::testing
