// Two players in one match, each in a game program of their own in a real window (each on an X server of its own)
// with real mouse events, both signed in on one local game server that pairs them with each other (its computer
// opponent held back). Screenshots of both windows are kept beside the build (test-artifacts/play) for a look.
#include "tests/play/LobbyWindowTest.h"

#include "FaultProxy.h"
#include "JanusServer.h"
#include "StandInServer.h"
#include "tests/play/StoredSession.h"

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace playtest;
using Json = nlohmann::json;

// Where the pages put their buttons on the 1280 x 720 screen (the canvases scale 1:1 there).
constexpr int kLeaveX = 52, kLeaveY = 679;
constexpr int kEmoteX = 124, kEmoteY = 679;
constexpr int kSentenceX = 196, kSentenceY = 679;
constexpr int kLeaveConfirmX = 500, kLeaveConfirmY = 480;
// The refill popup's "بله", at the right end of its buttons.
constexpr int kYesX = 780, kYesY = 481;
constexpr int kFirstPackX = 492, kPacksY = 578;
// The one sentence pack stands alone at the row's right end.
constexpr int kSentencePackX = 586;
constexpr int kFirstEmoteX = 248, kFirstEmoteY = 462;
constexpr int kFirstSentenceX = 299, kFirstSentenceY = 430;
// The voice strip below the table, and the opponent's avatar at the top right.
constexpr int kMicX = 887, kMicY = 655;
constexpr int kOpponentAvatarX = 1214, kOpponentAvatarY = 50;
constexpr int kDiagnoseX = 1100, kDiagnoseY = 655;
// The troubleshooter page's buttons.
constexpr int kRunChecksX = 860, kFixX = 640, kPageButtonsY = 650;

// One player's side: the X server, its screen, the game program and its data folder.
struct Player {
    std::string name;
    std::unique_ptr<enginetest::Xvfb> xserver;
    Screen* screen = nullptr;
    std::unique_ptr<Screen> ownScreen;
    std::unique_ptr<GameProcess> game;
    std::string userId;
    fs::path dir;
    fs::path audio; // where the program's sound goes, when set

    void Click(int x, int y) { ClickAt(*screen, x, y); }
    bool WaitFor(const std::string& text, size_t times = 1, double seconds = 30) const {
        return game->WaitForLog(text, times, seconds);
    }
};

// The felt in full light: nothing covers the table.
bool Felt(Screen& screen) {
    if (!screen.Grab()) {
        return false;
    }
    const Rgb felt = screen.At(ScreenX(0.0f), ScreenY(0.3f));
    return felt.g >= 120 && felt.g > felt.r + 40 && felt.g > felt.b && !Bright(felt);
}

// The waiting cover's dim over the felt.
bool Dimmed(Screen& screen) {
    if (!screen.Grab()) {
        return false;
    }
    const Rgb felt = screen.At(ScreenX(0.0f), ScreenY(0.3f));
    return felt.g < 100 && felt.g > felt.r;
}

// The light of a ring around (cx, cy) between radii r0 and r1: a glow or a swollen picture there raises it.
long RingLight(const Screen& screen, int cx, int cy, int r0, int r1) {
    long sum = 0;
    for (int y = cy - r1; y <= cy + r1; ++y) {
        for (int x = cx - r1; x <= cx + r1; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (y >= 0 && x < kWidth && d2 >= r0 * r0 && d2 <= r1 * r1) {
                const Rgb c = screen.At(x, y);
                sum += c.r + c.g + c.b;
            }
        }
    }
    return sum;
}

// The laughing emote's face.
bool Yellow(Rgb c) { return c.r > 200 && c.g > 160 && c.b < 120; }
// The size of what a program has played so far.
std::uintmax_t Played(const fs::path& file) {
    std::error_code ignored;
    const auto size = fs::file_size(file, ignored);
    return ignored ? 0 : size;
}

// The loudest sample (1.0 full scale) of what a program played between two points of its sound file.
double Peak(const fs::path& file, std::uintmax_t from, std::uintmax_t to) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<float> samples((to - from) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    samples.resize(static_cast<size_t>(in.gcount()) / sizeof(float));
    double peak = 0;
    for (float v : samples) {
        peak = std::max(peak, std::fabs(static_cast<double>(v)));
    }
    return peak;
}

// Any of the emote's yellow within 20 px of a point of the grabbed screen: its frames bob and turn.
bool YellowNear(Screen& screen, int x, int y) {
    for (int dy = -20; dy <= 20; dy += 4) {
        for (int dx = -20; dx <= 20; dx += 4) {
            if (Yellow(screen.At(x + dx, y + dy))) {
                return true;
            }
        }
    }
    return false;
}

class TwoWindowTest : public WindowTest {
protected:
    TwoWindowTest() : WindowTest("pool-two-windows") {}

    void TearDown() override {
        // The programs' logs are kept beside the screenshots.
        for (Player* p : {&a, &b}) {
            if (p->game) {
                std::ofstream(artifacts / ("two-" + p->name + ".log")) << p->game->Log();
            }
        }
        a.game.reset();
        b.game.reset();
        proxy.reset();
        server.reset();
        WindowTest::TearDown();
    }

    // Starts the server with its computer opponent held back for longer than any test runs, signs up both players
    // with `emotes` of the first emote pack and `sentences` of the first sentence pack each, and boots both games
    // to the lobby. B reaches the server through the fault proxy, so its connection can be cut.
    void StartBoth(int emotes, int sentences, std::vector<std::string> extraArgs = {},
                   std::vector<std::string> gameArgsA = {}, std::vector<std::string> gameArgsB = {}) {
        std::vector<std::string> args = {"--bot-after-ms", "600000"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        server = std::make_unique<pool::testing::StandInServer>(
            pool::testing::StandInServer::Options{{}, std::move(args)});
        proxy = std::make_unique<pool::testing::FaultProxy>(server->Port());
        a.name = "Arya";
        a.screen = screen.get();
        b.name = "Babak";
        b.xserver = std::make_unique<enginetest::Xvfb>(enginetest::FindXvfb(), "1280x720x24");
        ASSERT_FALSE(b.xserver->Display().empty()) << "the second Xvfb did not start";
        b.ownScreen = std::make_unique<Screen>(b.xserver->Display());
        ASSERT_TRUE(b.ownScreen->Ok());
        b.screen = b.ownScreen.get();
        for (Player* p : {&a, &b}) {
            p->dir = data / p->name;
            ASSERT_TRUE(SeedStoredSession(*server, p->dir, p->name, &p->userId));
            SetConsumable(*p, "INVENTORY_EMOTE_001", emotes);
            SetConsumable(*p, "INVENTORY_SENTENCE_001", sentences);
            if (mobiles) {
                // Players with a mobile number get the match's voice room.
                std::string reply;
                ASSERT_EQ(server->Http("POST", "/__test/profile/user",
                                       Json({{"id", p->userId},
                                             {"user", {{"mobile", p == &a ? "09120000001" : "09120000002"}}}})
                                           .dump(),
                                       &reply),
                          200)
                    << reply;
            }
            // Returning players: the tutorial match is behind them.
            std::ofstream(p->dir / "appstate") << R"({"TutorialCompleted": true})";
        }
        Launch(a, server->BaseUrl(), *xserver, gameArgsA);
        Launch(b, proxy->BaseUrl(), *b.xserver, gameArgsB);
        for (Player* p : {&a, &b}) {
            ASSERT_NO_FATAL_FAILURE(ToTheLobby(*p));
        }
    }

    void SetConsumable(const Player& p, const std::string& key, int amount) {
        std::string reply;
        ASSERT_EQ(server->Http("POST", "/__test/match/consumables",
                               Json({{"userId", p.userId}, {"key", key}, {"amount", amount}}).dump(), &reply),
                  200)
            << reply;
    }
    // What the server holds of the player's `key`.
    int Amount(const Player& p, const std::string& key) {
        std::string reply;
        if (server->Http("POST", "/__test/match/consumables", Json({{"userId", p.userId}}).dump(), &reply) != 200) {
            return -1;
        }
        for (const Json& c : Json::parse(reply, nullptr, false)) {
            if (c.is_object() && c.value("key", "") == key) {
                return c.value("amount", -1);
            }
        }
        return 0;
    }

    void Launch(Player& p, const std::string& url, const enginetest::Xvfb& x, std::vector<std::string> more) {
        p.game = std::make_unique<GameProcess>(data / (p.name + ".log"), p.dir);
        if (!p.audio.empty()) {
            p.game->HearInto(p.audio);
        }
        std::vector<std::string> args = {"--data-dir=" + p.dir.string(),
                                         std::string("--content-dir=") + POOL_SOURCE_DIR + "/content",
                                         "--server-url=" + url};
        args.insert(args.end(), more.begin(), more.end());
        ASSERT_TRUE(p.game->Start(POOL_GAME_PATH, x.Display(), args));
    }

    // Through the boot and the lobby's first prompts (the welcome reward, then the offer or the guest prompt).
    void ToTheLobby(Player& p) {
        ASSERT_TRUE(p.WaitFor("All steps completed", 1, 60)) << p.game->Log();
        ASSERT_NO_FATAL_FAILURE(CloseTheLobbysPrompts(*p.game, *p.screen));
    }

    // Both tap table01's entry; the server pairs them with each other and both tables rack.
    void IntoOneMatch() {
        for (Player* p : {&a, &b}) {
            ASSERT_NO_FATAL_FAILURE(EnterTable01(*p->game, *p->screen));
        }
        for (Player* p : {&a, &b}) {
            ASSERT_TRUE(p->WaitFor("Ready request ACK received", 1, 60)) << p->game->Log();
        }
        for (Player* p : {&a, &b}) {
            // The cue and its aim line of the player on turn cover the rack check's cue ball probe: the felt and
            // the HUD's start decide.
            const bool racked = p->WaitFor("HUD Init Done", 1, 60) && WaitUntil([&] { return Felt(*p->screen); }, 30);
            ShotOf(*p, "1-match");
            ASSERT_TRUE(racked) << "no racked table for " << p->name << "\n" << p->game->Log();
        }
        std::string matches;
        ASSERT_EQ(server->Http("GET", "/__test/match/matches", "", &matches), 200);
        const Json all = Json::parse(matches);
        ASSERT_EQ(all.size(), 1u) << matches;
        for (const Json& player : all.begin()->at("players")) {
            EXPECT_FALSE(player.value("isBot", true)) << "paired with the computer: " << matches;
        }
        Pause(1500); // the announcement of the groups settles
    }


    // Watches both screens together until `seen` holds on each (a short animation may be over by the time one
    // window alone was watched); each screen is kept under `name` the moment it shows it.
    bool SeenInBoth(const std::function<bool(Player&)>& seen, const std::string& name, double seconds) {
        bool done[2] = {false, false};
        // The shots are written after the wait: a PNG written while watching would leave the other window unseen
        // for the seconds a loaded machine takes to write it.
        std::vector<uint32_t> shots[2];
        WaitUntil(
            [&] {
                int i = 0;
                for (Player* p : {&a, &b}) {
                    if (!done[i] && p->screen->Grab() && seen(*p)) {
                        done[i] = true;
                        shots[i] = p->screen->Pixels();
                    }
                    ++i;
                }
                return done[0] && done[1];
            },
            seconds);
        for (int i = 0; i < 2; ++i) {
            Player& p = i == 0 ? a : b;
            if (done[i]) {
                EXPECT_TRUE(Screen::Save(shots[i], artifacts / ("two-" + name + "-" + p.name + ".png")));
            } else {
                ShotOf(p, name);
            }
        }
        return done[0] && done[1];
    }

    void ShotOf(Player& p, const std::string& name) {
        ASSERT_TRUE(p.screen->Grab());
        ASSERT_TRUE(p.screen->Save(artifacts / ("two-" + name + "-" + p.name + ".png"))) << SDL_GetError();
    }

    std::unique_ptr<pool::testing::StandInServer> server;
    std::unique_ptr<pool::testing::FaultProxy> proxy;
    Player a, b;
    bool mobiles = false;
};

// An emote and a sentence A sends play over A's side in both windows (on the left in A's, where the local player
// sits, on the right in B's) and spend one each; the bubble goes again by itself. B's connection is cut and held:
// B's window shows the waiting cover until it is back. A leaves through the confirmation: A is in the lobby, B's
// match ends with the result page.
TEST_F(TwoWindowTest, EmoteSentenceCutConnectionAndLeaveSeenInBothWindows) {
    // B's speakers: the received emote's sound.
    b.audio = data / "babak-speakers.raw";
    // Two emotes each: A's second send empties A's pack (the first is watched with nothing over the table).
    ASSERT_NO_FATAL_FAILURE(StartBoth(2, 3, {"--turn-seconds", "600"}));
    ASSERT_NO_FATAL_FAILURE(IntoOneMatch());
    const int leftX = 168, rightX = kWidth - 168, emoteY = 110;
    for (Player* p : {&a, &b}) {
        ASSERT_TRUE(p->screen->Grab());
        EXPECT_FALSE(YellowNear(*p->screen, leftX, emoteY) || YellowNear(*p->screen, rightX, emoteY)) << p->name;
    }

    a.Click(kEmoteX, kEmoteY);
    Pause(800);
    a.Click(kFirstPackX, kPacksY);
    Pause(1000);
    ShotOf(a, "2-emote-pack");
    // The table at rest is quiet in B's room: the second before the tap holds no sound.
    const std::uintmax_t quietFrom = Played(b.audio);
    Pause(1000);
    const std::uintmax_t tapAt = Played(b.audio);
    ASSERT_GT(tapAt, quietFrom) << "B's program writes no sound";
    const double before = Peak(b.audio, quietFrom, tapAt);
    a.Click(kFirstEmoteX, kFirstEmoteY);
    // Over A's side: the left in A's window, the right in B's. Watched from the tap on, as a slow window may still
    // be writing its log while the other's emote already plays.
    EXPECT_TRUE(SeenInBoth([&](Player& p) { return YellowNear(*p.screen, &p == &a ? leftX : rightX, emoteY); },
                           "3-emote", 20));
    for (Player* p : {&a, &b}) {
        ASSERT_TRUE(p->WaitFor("Root Socket---> interact:")) << p->game->Log();
    }
    EXPECT_EQ(Amount(a, "INVENTORY_EMOTE_001"), 1);
    EXPECT_EQ(Amount(b, "INVENTORY_EMOTE_001"), 2);
    Pause(1000);
    const double after = Peak(b.audio, tapAt, Played(b.audio));
    EXPECT_LT(before, 0.01) << "sound before the emote";
    EXPECT_GT(after, 0.05) << "the received emote made no sound in B's window (peak " << after << ")";
    std::printf("B's speakers: peak %.4f before the emote, %.4f with it\n", before, after);

    // The answer that empties the open pack offers its refill at once; "بله" buys it and the pack is full again.
    ASSERT_TRUE(WaitUntil([&] { return a.screen->Grab() && !YellowNear(*a.screen, leftX, emoteY); }, 20));
    a.Click(kFirstEmoteX, kFirstEmoteY);
    ASSERT_TRUE(a.WaitFor("Root Socket---> interact:", 2)) << a.game->Log();
    ASSERT_TRUE(a.WaitFor("open YesNoPopup")) << a.game->Log();
    Pause(800);
    ShotOf(a, "3-refill-offer");
    a.Click(kYesX, kYesY);
    EXPECT_TRUE(WaitUntil([&] { return Amount(a, "INVENTORY_EMOTE_001") > 0; }, 20)) << a.game->Log();
    EXPECT_TRUE(a.WaitFor("close YesNoPopup")) << a.game->Log();
    EXPECT_EQ(a.game->Count("open YesNoPopup"), 1u) << "one refill offer";
    Pause(1000);
    ShotOf(a, "3-refilled");

    a.Click(kSentenceX, kSentenceY);
    Pause(800);
    a.Click(kSentencePackX, kPacksY);
    Pause(1000);
    ShotOf(a, "4-sentence-pack");
    a.Click(kFirstSentenceX, kFirstSentenceY);
    const int bubbleLeftX = 60, bubbleRightX = kWidth - 60, bubbleY = 115;
    EXPECT_TRUE(SeenInBoth(
        [&](Player& p) { return Bright(p.screen->At(&p == &a ? bubbleLeftX : bubbleRightX, bubbleY)); }, "5-sentence",
        15));
    EXPECT_EQ(Amount(a, "INVENTORY_SENTENCE_001"), 2);
    // The bubble's 4.2 s run out: gone in both.
    EXPECT_TRUE(WaitUntil([&] { return a.screen->Grab() && !Bright(a.screen->At(bubbleLeftX, bubbleY)); }, 20));
    EXPECT_TRUE(WaitUntil([&] { return b.screen->Grab() && !Bright(b.screen->At(bubbleRightX, bubbleY)); }, 20));
    ShotOf(b, "6-sentence-gone");

    // Every byte to and from B held for up to two minutes, its connection cut: the cover dims B's table.
    proxy->Stall(120000);
    ASSERT_GE(proxy->Cut(), 1);
    EXPECT_TRUE(WaitUntil([&] { return Dimmed(*b.screen); }, 30)) << b.game->Log();
    ShotOf(b, "7-cut");
    EXPECT_TRUE(Felt(*a.screen)) << "A's table is not covered";
    proxy->Clear();
    EXPECT_TRUE(WaitUntil([&] { return Felt(*b.screen); }, 60)) << "the cover stayed after the connection came back\n"
                                                                 << b.game->Log();
    ShotOf(b, "8-back");

    a.Click(kLeaveX, kLeaveY);
    Pause(800);
    ShotOf(a, "9-leave-confirm");
    a.Click(kLeaveConfirmX, kLeaveConfirmY);
    ASSERT_TRUE(a.WaitFor("open GameTable", 3)) << a.game->Log();
    ASSERT_TRUE(b.WaitFor("open MatchResult", 1, 40)) << b.game->Log();
    Pause(2000);
    ShotOf(a, "10-after-leave");
    ShotOf(b, "10-after-leave");
    EXPECT_TRUE(b.WaitFor("isWinner=True")) << b.game->Log();
}

// Voice through Janus, each side speaking with a tone in place of a microphone: both strips say voice is connected;
// B switches the microphone on ("Mic ON") and A's picture of B swells and glows while B's tone plays, and is still
// once B switches it off again.
TEST_F(TwoWindowTest, VoiceConnectsAndTheOpponentsAvatarPulsesWhileTheyTalk) {
    pool::testing::JanusServer janus;
    ASSERT_NO_THROW(janus.Start());
    mobiles = true;
    const std::string voice = "--voice-server-url=" + janus.Url();
    ASSERT_NO_FATAL_FAILURE(StartBoth(0, 0,
                                      {"--turn-seconds", "600", "--janus-url", janus.Url(), "--janus-admin-key",
                                       janus.AdminKey()},
                                      {voice, "--voice-tone-hz=440"}, {voice, "--voice-tone-hz=660"}));
    ASSERT_NO_FATAL_FAILURE(IntoOneMatch());
    for (Player* p : {&a, &b}) {
        ASSERT_TRUE(p->WaitFor("Toast: ویس وصل شد", 1, 60)) << p->game->Log();
    }
    Pause(300);
    ShotOf(a, "voice-1-connected");
    ShotOf(b, "voice-1-connected");
    ASSERT_TRUE(a.screen->Grab());
    const long still = RingLight(*a.screen, kOpponentAvatarX, kOpponentAvatarY, 33, 44);

    b.Click(kMicX, kMicY);
    ASSERT_TRUE(b.WaitFor("Mic enabled confirmed: ON.", 1, 30)) << b.game->Log();
    long loudest = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (!a.screen->Grab()) {
                return false;
            }
            loudest = std::max(loudest, RingLight(*a.screen, kOpponentAvatarX, kOpponentAvatarY, 33, 44));
            return loudest > still + still / 4;
        },
        30))
        << "A's picture of B never pulsed: " << still << " -> " << loudest << "\n" << a.game->Log();
    ShotOf(a, "voice-2-opponent-talks");
    ShotOf(b, "voice-2-mic-on");

    b.Click(kMicX, kMicY);
    ASSERT_TRUE(b.WaitFor("Mic enabled confirmed: off.", 1, 30)) << b.game->Log();
    // Once the last of the tone has faded, a second of grabs all show the picture at rest.
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (int i = 0; i < 10; ++i) {
                if (!a.screen->Grab() ||
                    RingLight(*a.screen, kOpponentAvatarX, kOpponentAvatarY, 33, 44) > still + still / 10) {
                    return false;
                }
                Pause(100);
            }
            return true;
        },
        30))
        << "A's picture of B still pulses with B's microphone off";
    ShotOf(a, "voice-3-opponent-silent");

    // A talks too and opens the troubleshooter from the strip; its checks run: seven rows, all well.
    a.Click(kMicX, kMicY);
    ASSERT_TRUE(a.WaitFor("Mic enabled confirmed: ON.", 1, 30)) << a.game->Log();
    a.Click(kDiagnoseX, kDiagnoseY);
    ASSERT_TRUE(a.WaitFor("open VoiceTroubleshooter")) << a.game->Log();
    Pause(800);
    a.Click(kRunChecksX, kPageButtonsY);
    ASSERT_TRUE(a.WaitFor("[VoiceTroubleshooterDialog] Diagnostics complete: 7 checks")) << a.game->Log();
    Pause(500);
    ShotOf(a, "voice-4-troubleshooter");
    ASSERT_EQ(a.game->Count("Diagnostics complete: 7 checks, hasProblems=False."), 1u);

    // Janus goes away: the checks find the room lost and offer the repair; with Janus back, the repair joins the
    // room again and the checks pass.
    janus.Stop();
    ASSERT_TRUE(a.WaitFor("Unexpected voice disconnect", 1, 30)) << a.game->Log();
    a.Click(kRunChecksX, kPageButtonsY);
    ASSERT_TRUE(a.WaitFor("Diagnostics complete: 7 checks, hasProblems=True.")) << a.game->Log();
    Pause(500);
    ShotOf(a, "voice-5-problems");
    ASSERT_NO_THROW(janus.Start());
    // The game server makes the match's room again once it has found Janus back; until then a repair is refused
    // ("No such room") and the player taps the button again.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const size_t failed = a.game->Count("Reconnect failed during repair.");
            a.Click(kFixX, kPageButtonsY);
            if (!WaitUntil([&] { return a.game->Count("Repair succeeded") > 0 ||
                                        a.game->Count("Reconnect failed during repair.") > failed; },
                           30)) {
                return false;
            }
            Pause(1000);
            return a.game->Count("Repair succeeded") > 0;
        },
        90))
        << a.game->Log();
    // The checks after the repair pass: the room joined, the microphone on again, the opponent audible.
    const bool passed = a.WaitFor("Diagnostics complete: 7 checks, hasProblems=False.", 2, 30);
    Pause(500);
    ShotOf(a, "voice-6-repaired");
    EXPECT_TRUE(passed) << a.game->Log();
}

} // namespace

