// The game as a person meets it: the program scripts/play starts, in a window on an X server the test starts,
// driven with real mouse and key events through XTest. Consent given before, no server: the splash's offline
// button opens the match, the racked table shows, a break is dragged on the power bar and the computer player then
// takes its turn on its own. Screenshots of each moment are kept
// beside the build (test-artifacts/play) for a look; they are not goldens.
#include "tests/play/GameWindow.h"

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace playtest;

class PlayWindowTest : public WindowTest {
protected:
    PlayWindowTest() : WindowTest("pool-play-test") {}
    void SetUp() override {
        WindowTest::SetUp();
        logPath = data / "game.log";
    }
    void TearDown() override {
        game.reset();
        WindowTest::TearDown();
    }

    // Starts the game the way scripts/play does, with the window filling the X screen, consent given on an earlier
    // launch and no server listening; then the splash's offline button.
    void StartGame() {
        fs::create_directories(data / "data");
        std::ofstream(data / "data" / "prefs.json") << R"({"CONSENT_ACCEPTED": 1, "CONSENT_VERSION": "1.0"})";
        game = std::make_unique<GameProcess>(logPath, data);
        ASSERT_TRUE(game->Start(POOL_GAME_PATH, xserver->Display(),
                                {"--data-dir=" + (data / "data").string(), "--server-url=http://127.0.0.1:9/",
                                 std::string("--content-dir=") + POOL_SOURCE_DIR + "/content"}))
            << "could not start " << POOL_GAME_PATH;
        started = game->Started();
        ASSERT_TRUE(WaitForLog("Runner started.", 1, 30)) << Log();
        ASSERT_EQ(Count("Showing consent dialog"), 0u);
        Pause(300);
        // The splash's offline button, bottom left.
        screen->MoveTo(144, 672);
        Pause(150);
        screen->Left(true);
        Pause(100);
        screen->Left(false);
    }
    std::string Log() const { return game->Log(); }
    size_t Count(const std::string& text) const { return game->Count(text); }
    bool WaitForLog(const std::string& text, size_t times, double seconds) const {
        return game->WaitForLog(text, times, seconds);
    }
    bool Running() { return game->Running(); }
    bool RackShows() { return screen->RackShows(); }
    void DragPower(float pull) { screen->DragPower(pull); }

    fs::path logPath;
    std::unique_ptr<GameProcess> game;
    Clock::time_point started;
};

TEST_F(PlayWindowTest, APersonBreaksWithTheMouseAndTheComputerPlayerTakesItsTurn) {
    StartGame();
    bool racked = false;
    // A guard against a game that never draws, not a speed check: bench/launch measures the launch.
    while (!racked && Clock::now() - started < std::chrono::seconds(30)) {
        racked = RackShows();
        Pause(100);
    }
    ASSERT_TRUE(racked) << "no racked table within 30 s\n" << Log();
    Shot("1-racked.png");

    // The person breaks (softly, so that the turn passes); after a pot on the break the turn stays, so the person
    // plays on until the computer player is on turn.
    // The struck shot's line, as the console shows it (its colour tags left out off a terminal).
    const std::string strike = "[info]  {\"declaredPocket\":";
    bool botTurn = false;
    for (int attempt = 1; attempt <= 4 && !botTurn; ++attempt) {
        const size_t struck = Count(strike);
        DragPower(attempt == 1 ? 0.35f : 0.5f);
        ASSERT_TRUE(WaitForLog(strike, struck + 1, 3.0)) << "the release did not strike\n" << Log();
        if (attempt == 1) {
            Pause(700);
            Shot("2-break.png");
        }
        ASSERT_TRUE(WaitForLog("Move Ack received correctly", static_cast<size_t>(attempt), 30.0)) << Log();
        // The bot plans at once, or starts placing the cue ball three seconds after a foul.
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (!botTurn && Clock::now() < until) {
            botTurn = Count("[BOT-DECISION]") > 0 || Count("[BotPlacement] TryPlaceCueBallCoroutine started") > 0;
            Pause(50);
        }
    }
    ASSERT_TRUE(botTurn) << "the computer player never had the turn\n" << Log();

    // It thinks, aims like a finger, sets power and spin, and strikes on its own.
    const size_t personsShots = Count(strike);
    ASSERT_TRUE(WaitForLog("[BOT-SHOT] type=", 1, 40.0)) << Log();
    Shot("3-bot-aiming.png");
    ASSERT_TRUE(WaitForLog(strike, personsShots + 1, 5.0)) << "the bot's shot was not struck\n" << Log();
    Pause(600);
    Shot("4-bot-shot.png");
    EXPECT_TRUE(Running());
}

} // namespace
