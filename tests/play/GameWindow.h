#pragma once
// The game program in a window on an X server a test starts: the program started and stopped as a child with its
// log in a file, the X screen read back, and the person's mouse and keys through XTest.
#include "tests/engine/render/support/XScreen.h"
#include "tests/engine/render/support/Xvfb.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace playtest {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The match camera fits a field of 4.233 x 2.032 table units: on 1280 x 720 the height decides nothing, the
// width does (half-height = 4.233 / 2 / (16 / 9)).
constexpr float kPixelsPerUnit = kHeight / (2.0f * (4.233333f * 0.5f / (static_cast<float>(kWidth) / kHeight)));

inline int ScreenX(float x) { return static_cast<int>(kWidth / 2.0f + x * kPixelsPerUnit + 0.5f); }
inline int ScreenY(float y) { return static_cast<int>(kHeight / 2.0f - y * kPixelsPerUnit + 0.5f); }

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline bool Bright(Rgb c) { return c.r > 190 && c.g > 190 && c.b > 190; }
inline int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

inline void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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
    bool Save(const fs::path& path) const { return Save(pixels_, path); }
    // The last grab, to be saved later: writing a PNG takes a loaded machine seconds.
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    static bool Save(const std::vector<uint32_t>& pixels, const fs::path& path) {
        std::vector<uint32_t> argb(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            argb[i] = 0xFF000000u | pixels[i];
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

    // The racked table: felt between the balls, the white cue ball on its spot, the apex ball of the rack.
    bool RackShows() {
        if (!Grab()) {
            return false;
        }
        const Rgb felt = At(ScreenX(0.0f), ScreenY(0.3f));
        // A little above the cue ball's centre: the aim line's dark edge can run through the centre row.
        const Rgb cue = At(ScreenX(-0.635f), ScreenY(0.012f));
        const Rgb apex = At(ScreenX(0.635f), ScreenY(0.0f));
        const bool feltLooksLikeCloth = felt.g > felt.r && !Bright(felt);
        return feltLooksLikeCloth && Bright(cue) && Distance(apex, felt) > 90;
    }

    // A stroke on the power bar at the left of the table: press, pull down by `pull` table units, release.
    void DragPower(float pull) {
        const int x = ScreenX(-1.85f);
        const int y0 = ScreenY(0.35f);
        MoveTo(x, y0);
        Pause(120);
        Left(true);
        Pause(120);
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            MoveTo(x, ScreenY(0.35f - pull * i / steps));
            Pause(40);
        }
        Pause(150);
        Left(false);
    }

private:
    enginetest::XScreen x_;
    std::vector<uint32_t> pixels_;
};

// A click as a hand makes it: the pointer settles, then the button goes down and up.
inline void ClickAt(Screen& screen, int x, int y) {
    screen.MoveTo(x, y);
    Pause(150);
    screen.Left(true);
    Pause(100);
    screen.Left(false);
}

// Polls `done` until it holds or `seconds` have passed; a last look at the end.
inline bool WaitUntil(const std::function<bool()>& done, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        if (done()) {
            return true;
        }
        Pause(100);
    }
    return done();
}

// The game program as scripts/play starts it, on `display`, its standard output and error in one log file. Killed
// when the object goes, unless it exited before.
class GameProcess {
public:
    GameProcess(const fs::path& logPath, const fs::path& home) : logPath_(logPath), home_(home) {}
    ~GameProcess() { Kill(); }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Before Start: what the program plays goes to `file` (SDL's disk driver: 32-bit float stereo, as the game
    // opens its device) in place of no device at all.
    void HearInto(const fs::path& file) { audioFile_ = file; }

    // False when the program could not be started.
    bool Start(const std::string& program, const std::string& display, const std::vector<std::string>& args) {
        std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "HOME=" + home_.string()};
        if (audioFile_.empty()) {
            env.push_back("SDL_AUDIODRIVER=dummy");
        } else {
            env.push_back("SDL_AUDIODRIVER=disk");
            env.push_back("SDL_DISKAUDIOFILE=" + audioFile_.string());
        }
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
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = -1;
        }
        started_ = Clock::now();
        return rc == 0;
    }
    Clock::time_point Started() const { return started_; }

    std::string Log() const {
        std::ifstream in(logPath_);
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
    bool Running() const {
        int status = 0;
        return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
    }
    // Waits up to `seconds` for the program to end by itself; its exit status, or -1 when it did not exit.
    int WaitForExit(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (pid_ > 0) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (Clock::now() > end) {
                return -1;
            }
            Pause(100);
        }
        return -1;
    }
    // Quits the program as closing its window would (SDL turns SIGTERM into its quit event); its exit status, or
    // -1 when it did not exit within `seconds`.
    int Quit(double seconds) {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
        }
        return WaitForExit(seconds);
    }
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    fs::path logPath_;
    fs::path home_;
    fs::path audioFile_;
    pid_t pid_ = -1;
    Clock::time_point started_;
};

// A test's X server with the 1280 x 720 screen, its mouse and keys, the folder the screenshots are kept in
// (test-artifacts/play beside the build) and a data folder of the test's own, removed afterwards. A derived
// SetUp calls this one first and stops when it skipped or failed.
class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(std::string name) : name_(std::move(name)) {}

    void SetUp() override {
        const std::string binary = enginetest::FindXvfb();
        if (binary.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        xserver = std::make_unique<enginetest::Xvfb>(binary, "1280x720x24");
        ASSERT_FALSE(xserver->Display().empty()) << "Xvfb did not start";
        screen = std::make_unique<Screen>(xserver->Display());
        ASSERT_TRUE(screen->Ok());
        artifacts = fs::path(POOL_ARTIFACT_DIR) / "play";
        fs::create_directories(artifacts);
        data = fs::temp_directory_path() / (name_ + "-" + std::to_string(::getpid()));
        fs::create_directories(data);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    // The screen now, kept under `name` among the artifacts.
    void Shot(const char* name) {
        ASSERT_TRUE(screen->Grab());
        ASSERT_TRUE(screen->Save(artifacts / name)) << SDL_GetError();
    }

    std::unique_ptr<enginetest::Xvfb> xserver;
    std::unique_ptr<Screen> screen;
    fs::path artifacts;
    fs::path data;

private:
    std::string name_;
};

} // namespace playtest
