// The tutorial as a new player meets it, in a real window under Xvfb with real mouse events, against the local game
// server: a fresh install signs up as a guest and lands in the tutorial; each basic shot is aimed by a drag along
// the ideal line the table shows and struck on the power bar, and each gets its toast; the program is quit and
// started again on the same data folder and resumes at the stored step; after the fifth shot the medal popup; its
// pro button starts the pro phase (one real shot, then Next through the rest) and the pro popup's way into the game
// takes the new player to matchmaking at the cheapest online table. Screenshots are kept beside the build
// (test-artifacts/play) for a look; they are not goldens.
#include "tests/play/GameWindow.h"

#include "StandInServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace playtest;

// Where the pages put their buttons on the 1280 x 720 screen (the canvases scale 1:1 there).
constexpr int kAcceptX = 770, kConsentButtonsY = 651;
constexpr int kGuestX = 640, kGuestY = 450;
constexpr int kNextX = 1170, kNextY = 667;
constexpr int kSpinX = 1190, kSpinY = 610;         // the spin control's top, above the Next button
constexpr int kBigSpinX = 640, kBigSpinTopY = 262; // the opened spin control's upper part: top spin
constexpr int kPopupAdvancedX = 500, kPopupEnterX = 780, kPopupButtonsY = 650;

struct Vec {
    float x = 0, y = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(float k, Vec a) { return {k * a.x, k * a.y}; }
Vec Unit(Vec a) {
    const float n = std::hypot(a.x, a.y);
    return {a.x / n, a.y / n};
}
float Degrees(Vec a) { return std::atan2(a.y, a.x) * 57.29578f; }

// The table's pockets in the game's order, and a ball's radius (table units).
constexpr float kBallRadius = 0.037f;
constexpr float kPocketX = 1.27f + 0.045f, kPocketY = 0.635f + 0.045f;
constexpr Vec kPockets[] = {{-kPocketX, kPocketY}, {kPocketX, kPocketY}, {-kPocketX, -kPocketY},
                            {kPocketX, -kPocketY}, {0, kPocketY + 0.025f}, {0, -kPocketY - 0.025f}};

// One basic step as the table lays it out: the cue ball, the object ball and the pocket the hint aims it at, the
// power-bar pull that strikes it, and whether it wants top spin.
struct BasicStep {
    const char* name;
    const char* title;
    Vec cue, ball;
    int pocket;
    float pull;
    bool topSpin;

    // The direction from the cue ball to the ghost ball's centre: the ideal line the table draws.
    Vec IdealAim() const {
        const Vec ghost = ball - (2 * kBallRadius) * Unit(kPockets[pocket] - ball);
        return Unit(ghost - cue);
    }
};
const BasicStep kBasic[] = {
    {"Shot1_Straight", "ضربه 1 از 5", {0, 0}, {0.4f, -0.2f}, 3, 0.35f, false},
    {"Shot2_Cut30", "ضربه 2 از 5", {0, 0}, {0.433f, 0.25f}, 1, 0.35f, false},
    {"Shot3_Cut60", "ضربه 3 از 5", {0, 0}, {0.3f, 0.52f}, 1, 0.35f, false},
    {"Shot4_TopSpin", "ضربه 4 از 5", {-0.2f, -0.1f}, {0.3f, 0.1f}, 1, 0.35f, true},
    // Speed 3 to 5: the pull of 0.55 of the bar's 0.8 gives about 3.65.
    {"Shot5_Distance", "ضربه 5 از 5", {-0.3f, 0}, {0.6f, 0}, 3, 0.55f, false},
};

class TutorialWindowTest : public WindowTest {
protected:
    TutorialWindowTest() : WindowTest("pool-tutorial-test") {}
    void TearDown() override {
        game.reset();
        server.reset();
        WindowTest::TearDown();
    }
    void Launch(const char* logName) {
        game = std::make_unique<GameProcess>(data / logName, data);
        ASSERT_TRUE(game->Start(POOL_GAME_PATH, xserver->Display(),
                                {"--data-dir=" + (data / "data").string(),
                                 std::string("--content-dir=") + POOL_SOURCE_DIR + "/content",
                                 "--server-url=" + server->BaseUrl()}));
        aim = {1, 0}; // a new program aims along the table
    }
    void Click(int x, int y) { ClickAt(*screen, x, y); }
    bool WaitFor(const std::string& text, size_t times = 1, double seconds = 30) {
        return game->WaitForLog(text, times, seconds);
    }
    std::string Prefs() const {
        std::ifstream in(data / "data" / "prefs.json");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Turns the cue to `to` (a unit vector) with a drag on the table that sweeps the angle from the present aim
    // round the cue ball at `cue`, held until the aim has caught up.
    void Turn(Vec cue, Vec to) {
        const float r = 0.6f;
        const float a0 = std::atan2(aim.y, aim.x);
        float sweep = std::atan2(to.y, to.x) - a0;
        sweep -= 6.2831853f * std::round(sweep / 6.2831853f);
        // The drag sweeps the same angle on the far side of the cue ball: taken there when the near side's arc
        // leaves the cloth.
        const auto onCloth = [&](float from) {
            for (int i = 0; i <= 24; ++i) {
                const float a = from + sweep * static_cast<float>(i) / 24;
                if (std::abs(cue.x + r * std::cos(a)) > 1.2f || std::abs(cue.y + r * std::sin(a)) > 0.58f) {
                    return false;
                }
            }
            return true;
        };
        const float start = onCloth(a0) ? a0 : a0 + 3.14159265f;
        const auto at = [&](float a) {
            screen->MoveTo(ScreenX(cue.x + r * std::cos(a)), ScreenY(cue.y + r * std::sin(a)));
        };
        at(start);
        Pause(150);
        screen->Left(true);
        Pause(100);
        const int steps = 24;
        for (int i = 1; i <= steps; ++i) {
            at(start + sweep * static_cast<float>(i) / steps);
            Pause(30);
        }
        Pause(800);
        screen->Left(false);
        Pause(200);
        aim = to;
    }

    // Top spin on the spin control: it opens large over the table, and a press in its upper half sets the spin.
    void TopSpin() {
        Click(kSpinX, kSpinY);
        Pause(1200);
        screen->MoveTo(kBigSpinX, kBigSpinTopY + 4);
        Pause(150);
        screen->Left(true);
        Pause(100);
        screen->MoveTo(kBigSpinX, kBigSpinTopY);
        Pause(100);
        screen->Left(false);
        Pause(1200);
    }

    // The direction of the last shot struck, as the console prints it.
    Vec LastStruck() const {
        const std::string log = game->Log();
        // The struck shot's own line (a layout's state holds the same key further in).
        const std::string strike = "[info]  {\"declaredPocket\":";
        size_t at = log.rfind(strike);
        if (at == std::string::npos) {
            return {};
        }
        at += strike.size() - std::string("{\"declaredPocket\":").size();
        const auto shot = nlohmann::json::parse(log.substr(at, log.find('\n', at) - at), nullptr, false);
        if (shot.is_discarded()) {
            return {};
        }
        return {static_cast<float>(shot.value("shotDirectionX", 0.0)),
                static_cast<float>(shot.value("shotDirectionY", 0.0))};
    }

    // The HUD's feedback toast, a dark band across the top of the table.
    bool ToastShows() {
        const auto until = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < until) {
            if (screen->Grab() && screen->At(400, 168).g < 60 && screen->At(880, 168).g < 60) {
                return true;
            }
            Pause(50);
        }
        return false;
    }

    // Plays the basic step `n` (0 based): aimed along its ideal line, struck, passed, its toast shown.
    void PlayBasic(int n, const char* shot = nullptr, const char* aimedShot = nullptr) {
        const BasicStep& s = kBasic[n];
        SCOPED_TRACE(s.name);
        Turn(s.cue, s.IdealAim());
        if (aimedShot != nullptr) {
            Shot(aimedShot); // the ideal line turned green
        }
        if (s.topSpin) {
            TopSpin();
        }
        const size_t verdicts = game->Count("Tutorial Shot ");
        screen->DragPower(s.pull);
        ASSERT_TRUE(WaitFor("Tutorial Shot ", verdicts + 1, 20)) << "no verdict on the shot\n" << game->Log();
        // The cue stays where it struck: the next turn starts from there, even if this drag fell short.
        if (const Vec struck = LastStruck(); struck.x != 0 || struck.y != 0) {
            aim = Unit(struck);
        }
        EXPECT_TRUE(ToastShows()) << "no feedback toast";
        if (shot != nullptr) {
            Shot(shot);
        }
        ASSERT_EQ(game->Count(std::string("✅ Tutorial Shot Success: ") + s.name), 1u) << game->Log();
        EXPECT_NEAR(Degrees(LastStruck()), Degrees(s.IdealAim()), 1.0f) << "the drag did not aim along the ideal line";
    }

    // The table of the first matchmaking request the server's socket received; empty when none came in 30 s.
    std::string QueuedTable() const {
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < until) {
            std::string reply;
            if (server->Http("GET", "/__test/socket/log", "", &reply) == 200) {
                const auto records = nlohmann::json::parse(reply, nullptr, false);
                for (const auto& r : records.is_array() ? records : nlohmann::json::array()) {
                    if (r.value("type", "") == "event" && r.value("event", "") == "making" && r.contains("args") &&
                        !r["args"].empty() && r["args"][0].value("action", "") == "MAKE") {
                        return r["args"][0]["data"].value("tableKey", "");
                    }
                }
            }
            Pause(200);
        }
        return {};
    }

    // After a basic step's success the table is laid out for the next one.
    void ExpectAdvancedTo(int n) {
        ASSERT_TRUE(WaitFor(std::string("🎓 Advanced to ") + kBasic[n].name)) << game->Log();
        Pause(1000);
    }

    Vec aim{1, 0};
    std::unique_ptr<pool::testing::StandInServer> server;
    std::unique_ptr<GameProcess> game;
};

TEST_F(TutorialWindowTest, ANewPlayerWalksTheNineStepsResumesAfterARestartAndReachesMatchmaking) {
    server = std::make_unique<pool::testing::StandInServer>();
    Launch("first.log");
    ASSERT_TRUE(WaitFor("Showing consent dialog")) << game->Log();
    Pause(700);
    Click(kAcceptX, kConsentButtonsY);
    ASSERT_TRUE(WaitFor("open Login", 1, 40)) << game->Log();
    Pause(1000);
    Click(kGuestX, kGuestY);
    ASSERT_TRUE(WaitFor("[TutorialHUDManager] bound to the tutorial service", 1, 40)) << game->Log();
    ASSERT_TRUE(WaitFor("🎓 Tutorial Override: Loading Shot1_Straight")) << game->Log();
    Pause(1500);

    ASSERT_NO_FATAL_FAILURE(PlayBasic(0, "tutorial-1-toast.png", "tutorial-0-aimed.png"));
    ASSERT_NO_FATAL_FAILURE(ExpectAdvancedTo(1));
    ASSERT_NO_FATAL_FAILURE(PlayBasic(1));
    ASSERT_NO_FATAL_FAILURE(ExpectAdvancedTo(2));

    // Quit and start again on the same data folder: the tutorial resumes at the third step.
    ASSERT_EQ(game->Quit(20), 0) << game->Log();
    EXPECT_NE(Prefs().find("\"TutorialStep\": 3"), std::string::npos) << Prefs();
    Launch("second.log");
    ASSERT_TRUE(WaitFor("[TutorialHUDManager] bound to the tutorial service", 1, 40)) << game->Log();
    ASSERT_TRUE(WaitFor("🎓 Tutorial Override: Loading Shot3_Cut60")) << game->Log();
    EXPECT_EQ(game->Count("Showing consent dialog") + game->Count("open Login"), 0u) << game->Log();
    Pause(1500);
    Shot("tutorial-2-resumed.png");

    ASSERT_NO_FATAL_FAILURE(PlayBasic(2));
    ASSERT_NO_FATAL_FAILURE(ExpectAdvancedTo(3));
    ASSERT_NO_FATAL_FAILURE(PlayBasic(3, "tutorial-3-top-spin-toast.png"));
    ASSERT_NO_FATAL_FAILURE(ExpectAdvancedTo(4));
    ASSERT_NO_FATAL_FAILURE(PlayBasic(4));

    // The medal popup over the table, its medals revealed one after another.
    ASSERT_TRUE(WaitFor("open TutorialCompletionPopup")) << game->Log();
    Pause(2500);
    Shot("tutorial-4-medals.png");
    EXPECT_EQ(game->Count("TutorialCompletionPopup not registered"), 0u) << game->Log();
    EXPECT_EQ(game->Count("Back to Menu"), 0u) << "the popup was passed by\n" << game->Log();

    // Its pro button: the bank shot's layout. One real shot that misses its pocket, then Next through the rest.
    Click(kPopupAdvancedX, kPopupButtonsY);
    ASSERT_TRUE(WaitFor("🎓 Pro Phase Started: Pro_Shot6_Bank")) << game->Log();
    Pause(1500);
    Shot("tutorial-5-pro-phase.png");
    const Vec cue{0.75f, 0.35f}, bank{0.55f, -0.25f};
    aim = {1, 0}; // the new layout's cue lies along the table: the popup's click ended the aim it would ease back to
    Turn(cue, Unit(bank - cue));
    screen->DragPower(0.2f);
    ASSERT_TRUE(WaitFor("❌ Tutorial Shot Failed: Pro_Shot6_Bank")) << game->Log();
    EXPECT_NEAR(Degrees(LastStruck()), Degrees(Unit(bank - cue)), 1.0f);
    EXPECT_TRUE(ToastShows()) << "no feedback toast on the pro shot";
    Shot("tutorial-6-pro-toast.png");
    for (const char* next : {"Pro_Shot7_Kick", "Pro_Shot8_Kiss", "Pro_Shot9_Carrom"}) {
        Pause(2500); // Next's cooldown, and the retried layout back on the table
        Click(kNextX, kNextY);
        ASSERT_TRUE(WaitFor(std::string("🎓 Advanced to ") + next)) << game->Log();
    }
    Pause(2500);
    const size_t popups = game->Count("open TutorialCompletionPopup");
    Click(kNextX, kNextY);
    ASSERT_TRUE(WaitFor("🎓 Pro Tutorial Complete!")) << game->Log();
    ASSERT_TRUE(WaitFor("open TutorialCompletionPopup", popups + 1)) << game->Log();
    Pause(2500);
    Shot("tutorial-7-pro-medals.png");

    // Into the game: a new player who has just finished the tutorial is queued at the cheapest online table.
    Click(kPopupEnterX, kPopupButtonsY);
    ASSERT_TRUE(WaitFor("open MatchMaking")) << game->Log();
    Pause(1500);
    Shot("tutorial-8-matchmaking.png");
    // The cheapest of the server's online tables is table01 (entry fee 100).
    EXPECT_EQ(QueuedTable(), "table01") << game->Log();
    // The tutorial is behind the player from now on.
    std::ifstream stored(data / "data" / "appstate");
    const auto appState = nlohmann::json::parse(stored, nullptr, false);
    EXPECT_TRUE(appState.is_object() && appState.value("TutorialCompleted", false)) << appState.dump();
}

} // namespace
