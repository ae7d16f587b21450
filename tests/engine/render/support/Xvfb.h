#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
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

// Starts Xvfb (the window tests' X server) on a display number nobody uses; stops it when done. The server picks
// the number itself and writes it once it takes connections: a number checked free here could be taken by another
// test's server before this one starts, and the two tests would then share one screen and one mouse.
class Xvfb {
public:
    explicit Xvfb(const std::string& binary, const std::string& screen = "1024x768x24") {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execl(binary.c_str(), binary.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                    "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            char c;
            if (::read(fds[0], &c, 1) <= 0 || c == '\n') {
                break;
            }
            number.push_back(c);
        }
        ::close(fds[0]);
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
            display_ = ":" + number;
        } else {
            Stop();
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
