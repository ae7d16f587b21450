/*
 * Starts a Python child with its stdin and stdout piped to the test, and waits for the line that
 * names its port. From then on a reader thread collects the child's output lines in lines_, which
 * mutex_ guards, and Requests picks the logged requests out of them. Stop closes the child's
 * stdin, waits for it to exit or kills it, and joins the thread.
 */
#pragma once

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pool::testing {

// Runs tests/support/contentserver/serve.py on 127.0.0.1 with a free port for the life of the object: a real HTTP
// server that serves `folder` like the content server would.
class ContentServer {
public:
    explicit ContentServer(std::filesystem::path folder, int chunkDelayMs = 0) {
        int in[2], out[2];
        // Close-on-exec keeps the parent's pipe ends out of the child. If the child inherited the
        // write end of its own stdin, closing stdin_ would never give it end of file.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            throw std::runtime_error("content server: pipe failed");
        }
        std::vector<std::string> args = {"python3", std::string(POOL_SOURCE_DIR) + "/tests/support/contentserver/serve.py",
                                         "--dir", folder.string(), "--chunk-delay-ms", std::to_string(chunkDelayMs)};
        // These pointers lead into args, which must stay unchanged until the spawn.
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The child has its own copies. If the parent kept out[1] open, the reader would never see
        // end of file and Stop would hang in join.
        close(in[0]);
        close(out[1]);
        if (rc != 0) {
            close(in[1]);
            close(out[0]);
            throw std::runtime_error("content server: cannot start python3");
        }
        stdin_ = in[1];
        const int fd = out[0];
        std::string first;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        bool line = false;
        while (!line && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop check its 15 s deadline. Reading single
            // bytes leaves whatever follows the newline for the reader thread.
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            char c;
            if (read(fd, &c, 1) <= 0) {
                break;
            }
            if (c == '\n') {
                line = true;
            } else {
                first.push_back(c);
            }
        }
        if (!line || first.rfind("LISTENING ", 0) != 0) {
            close(fd);
            // The destructor does not run when the constructor throws, so the child must be ended
            // here.
            Stop();
            throw std::runtime_error("content server did not start (" + first + ")");
        }
        // Skips the 10 characters of the prefix: "LISTENING 8080" gives 8080.
        port_ = std::atoi(first.c_str() + 10);
        reader_ = std::thread([this, fd] {
            std::string text;
            char buf[1024];
            // text outlives each read, so a line split over two reads is joined. An unfinished
            // last line is dropped.
            for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
                for (ssize_t i = 0; i < n; ++i) {
                    if (buf[i] == '\n') {
                        std::lock_guard lock(mutex_);
                        lines_.push_back(text);
                        text.clear();
                    } else {
                        text.push_back(buf[i]);
                    }
                }
            }
            close(fd);
        });
    }
    ~ContentServer() { Stop(); }
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // "GET /atlases/pack.png", one per request, in arrival order.
    std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& l : lines_) {
            if (l.rfind("REQUEST ", 0) == 0) {
                out.push_back(l.substr(8));
            }
        }
        return out;
    }

    // The requests once at least `count` have been logged (the log arrives through a pipe), or after 5 s.
    std::vector<std::string> WaitForRequests(size_t count) const {
        for (int i = 0; i < 250 && Requests().size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Requests();
    }

    // Can be called again, as each part resets the state it tests. The collected lines stay
    // readable afterwards.
    void Stop() {
        if (stdin_ >= 0) {
            close(stdin_);
            stdin_ = -1;
        }
        if (pid_ > 0) {
            int status = 0;
            bool exited = false;
            for (int i = 0; i < 100 && !exited; ++i) {
                // waitpid returns 0 while the child runs, so it gets about 2 s, 100 times 20 ms,
                // before the kill.
                exited = waitpid(pid_, &status, WNOHANG) == pid_;
                if (!exited) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            if (!exited) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
            pid_ = -1;
        }
        // Joined last, because the thread's read ends only once the child's end of the pipe is
        // closed.
        if (reader_.joinable()) {
            reader_.join();
        }
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace pool::testing
