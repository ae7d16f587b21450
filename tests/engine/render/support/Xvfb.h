#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace enginetest {

inline std::string FindXvfb() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
        if (::access(p, X_OK) == 0) {
            return p;
        }
    }
    return {};
}

// Starts Xvfb (the window tests' X server) on the first display number that nobody uses; stops it when done.
class Xvfb {
public:
    explicit Xvfb(const std::string& binary, const std::string& screen = "1024x768x24") {
        for (int n = 90 + static_cast<int>(::getpid() % 200); n < 600; ++n) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                continue;
            }
            const std::string display = ":" + std::to_string(n);
            pid_ = ::fork();
            if (pid_ == 0) {
                ::execl(binary.c_str(), binary.c_str(), display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                        static_cast<char*>(nullptr));
                ::_exit(127);
            }
            for (int i = 0; i < 100; ++i) {
                if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                    display_ = display;
                    return;
                }
                int status = 0;
                if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break; // lost the race for this number: try the next one
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid_ > 0) {
                Stop();
            }
        }
    }
    ~Xvfb() { Stop(); }
    const std::string& Display() const { return display_; }

private:
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    pid_t pid_ = -1;
    std::string display_;
};


} // namespace enginetest
