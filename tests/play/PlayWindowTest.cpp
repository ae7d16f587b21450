// The game as a person meets it: the program scripts/play starts, in a window on an X server the test starts,
// driven with real mouse and key events through XTest. The racked table shows, a break is dragged on the power
// bar, the computer player then takes its turn on its own, and Escape leaves. Screenshots of each moment are kept
// beside the build (test-artifacts/play) for a look; they are not goldens.
#include "tests/engine/render/support/XScreen.h"
#include "tests/engine/render/support/Xvfb.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The match camera fits a field of 4.233 x 2.032 table units: on 1280 x 720 the height decides nothing, the
// width does (half-height = 4.233 / 2 / (16 / 9)).
constexpr float kPixelsPerUnit = kHeight / (2.0f * (4.233333f * 0.5f / (static_cast<float>(kWidth) / kHeight)));

int ScreenX(float x) { return static_cast<int>(kWidth / 2.0f + x * kPixelsPerUnit + 0.5f); }
int ScreenY(float y) { return static_cast<int>(kHeight / 2.0f - y * kPixelsPerUnit + 0.5f); }

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The X server's screen, read back and saved, and its mouse and keyboard.
class Screen {
public:
    explicit Screen(const std::string& display) : x_(display) {}
    bool Ok() const { return x_.Ok(); }

    bool Grab() {
        pixels_ = x_.Grab(kWidth, kHeight);
        return !pixels_.empty();
    }
    Rgb At(int x, int y) const {
        const uint32_t p = pixels_[static_cast<size_t>(y) * kWidth + x];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
    bool Save(const fs::path& path) const {
        std::vector<uint32_t> argb(pixels_.size());
        for (size_t i = 0; i < pixels_.size(); ++i) {
            argb[i] = 0xFF000000u | pixels_[i];
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), kWidth, kHeight, 32, kWidth * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        const bool ok = s != nullptr && IMG_SavePNG(s, path.c_str()) == 0;
        SDL_FreeSurface(s);
        return ok;
    }

    void MoveTo(int x, int y) { x_.MoveTo(x, y); }
    void Left(bool down) { x_.Left(down); }
    void Key(unsigned long key) { x_.Key(key); }

private:
    enginetest::XScreen x_;
    std::vector<uint32_t> pixels_;
};

bool Bright(Rgb c) { return c.r > 190 && c.g > 190 && c.b > 190; }
int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class PlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string binary = enginetest::FindXvfb();
        if (binary.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        server = std::make_unique<enginetest::Xvfb>(binary, "1280x720x24");
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
        screen = std::make_unique<Screen>(server->Display());
        ASSERT_TRUE(screen->Ok());
        artifacts = fs::path(POOL_ARTIFACT_DIR) / "play";
        fs::create_directories(artifacts);
        data = fs::temp_directory_path() / ("pool-play-test-" + std::to_string(::getpid()));
        fs::create_directories(data);
        logPath = data / "game.log";
    }
    void TearDown() override {
        if (game > 0) {
            ::kill(game, SIGKILL);
            ::waitpid(game, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }

    // Starts the game the way scripts/play does, with the window filling the X screen.
    void StartGame() {
        const std::string display = "DISPLAY=" + server->Display();
        std::vector<std::string> env = {display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                        "HOME=" + data.string()};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string v = *e;
            if (v.rfind("PATH=", 0) == 0 || v.rfind("LANG=", 0) == 0) {
                env.push_back(v);
            }
        }
        std::vector<char*> envp;
        for (std::string& v : env) {
            envp.push_back(v.data());
        }
        envp.push_back(nullptr);
        std::string path = POOL_GAME_PATH;
        std::string dataArg = "--data-dir=" + (data / "data").string();
        std::string contentArg = std::string("--content-dir=") + POOL_SOURCE_DIR + "/content";
        std::vector<char*> argv = {path.data(), dataArg.data(), contentArg.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&game, path.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(rc, 0) << "could not start " << path;
        started = Clock::now();
    }
    std::string Log() const {
        std::ifstream in(logPath);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t Count(const std::string& text) const {
        const std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    }
    // Polls the log until `text` has appeared `times` times; false after `seconds`.
    bool WaitForLog(const std::string& text, size_t times, double seconds) const {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (Count(text) >= times) {
                return true;
            }
            Pause(50);
        }
        return Count(text) >= times;
    }
    bool Running() {
        int status = 0;
        return game > 0 && ::waitpid(game, &status, WNOHANG) == 0;
    }
    void Shot(const char* name) {
        ASSERT_TRUE(screen->Grab());
        ASSERT_TRUE(screen->Save(artifacts / name)) << SDL_GetError();
    }

    // The racked table: felt between the balls, the white cue ball on its spot, the apex ball of the rack.
    bool RackShows() {
        if (!screen->Grab()) {
            return false;
        }
        const Rgb felt = screen->At(ScreenX(0.0f), ScreenY(0.3f));
        const Rgb cue = screen->At(ScreenX(-0.635f), ScreenY(0.0f));
        const Rgb apex = screen->At(ScreenX(0.635f), ScreenY(0.0f));
        const bool feltLooksLikeCloth = felt.g > felt.r && !Bright(felt);
        return feltLooksLikeCloth && Bright(cue) && Distance(apex, felt) > 90;
    }

    // A stroke on the power bar at the left of the table: press, pull down by `pull` table units, release.
    void DragPower(float pull) {
        const int x = ScreenX(-1.85f);
        const int y0 = ScreenY(0.35f);
        screen->MoveTo(x, y0);
        Pause(120);
        screen->Left(true);
        Pause(120);
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            screen->MoveTo(x, ScreenY(0.35f - pull * i / steps));
            Pause(40);
        }
        Pause(150);
        screen->Left(false);
    }

    std::unique_ptr<enginetest::Xvfb> server;
    std::unique_ptr<Screen> screen;
    fs::path artifacts;
    fs::path data;
    fs::path logPath;
    pid_t game = -1;
    Clock::time_point started;
};

TEST_F(PlayWindowTest, APersonBreaksWithTheMouseAndTheComputerPlayerTakesItsTurn) {
    StartGame();
    bool racked = false;
    while (!racked && Clock::now() - started < std::chrono::seconds(3)) {
        racked = RackShows();
        Pause(100);
    }
    ASSERT_TRUE(racked) << "no racked table within 3 s\n" << Log();
    Shot("1-racked.png");

    // The person breaks (softly, so that the turn passes); after a pot on the break the turn stays, so the person
    // plays on until the computer player is on turn.
    const std::string strike = "<color=yellow> {";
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

    // Escape leaves.
    screen->Key(XK_Escape);
    int status = -1;
    for (int i = 0; i < 50 && ::waitpid(game, &status, WNOHANG) == 0; ++i) {
        Pause(100);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "Escape did not close the game\n" << Log();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    game = -1;
    EXPECT_NE(Log().find("[Game] Escape: leaving"), std::string::npos);
}

} // namespace
