/*
 * Runs a node script as a child process joined to the test by two pipes, one into its standard
 * input and one out of its standard output. Start spawns it and reads the first line itself, then
 * hands the read end to a thread that adds later lines to lines_ under mutex_ and signals
 * changed_, on which WaitForLine sleeps. Stop and Kill reap the process first, then close the
 * input pipe and join the thread, which ends when the output pipe reaches end of file.
 */
#include "NodeProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace pool::testing {

NodeProcess::~NodeProcess() { Stop(); }

int NodeProcess::Start(const std::string& what, const std::string& script, const std::vector<std::string>& args) {
    if (pid_ > 0) {
        throw std::runtime_error(what + ": already running");
    }
    int in[2];
    int out[2];
    // Close-on-exec keeps the child from inheriting the raw pipe ends; it gets only the copies
    // made for descriptors 0 and 1. Otherwise it would hold the write end of its own input and
    // never see that input close.
    if (pipe2(in, O_CLOEXEC) != 0) {
        throw std::runtime_error(what + ": pipe failed");
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error(what + ": pipe failed");
    }
    // A program that died must not take the test with it when a line is written to it.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> all = {"node", script};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of `all`, so `all` must stay unchanged until the spawn
    // call has returned.
    std::vector<char*> argv;
    for (auto& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "node", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends. With out[1] still open here, the reader would never
    // get end of file and the join in Stop would hang.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        throw std::runtime_error(what + ": cannot start node");
    }
    // Set before the wait for the first line, so that Stop can end the process if that wait fails.
    pid_ = pid;
    stdinFd_ = in[1];
    const int readFd = out[0];

    // The first line is "LISTENING <port>"; wait for it up to 15 s.
    std::string first;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool gotLine = false;
    while (!gotLine && std::chrono::steady_clock::now() < deadline) {
        pollfd p{readFd, POLLIN, 0};
        // Short 100 ms waits let the loop look at the deadline again while the program is silent.
        if (::poll(&p, 1, 100) <= 0) {
            continue;
        }
        char c;
        // One byte at a time, so that nothing after the newline is taken away from the reader
        // thread. End of file means the program has ended or closed its output, and the wait stops
        // early.
        if (read(readFd, &c, 1) <= 0) {
            break;
        }
        if (c == '\n') {
            gotLine = true;
        } else {
            first.push_back(c);
        }
    }
    if (!gotLine || !first.starts_with("LISTENING ")) {
        // No thread owns readFd yet, so it is closed here; after a successful start the reader
        // thread closes it.
        close(readFd);
        Stop();
        throw std::runtime_error(what + ": did not start (" + first + ")");
    }
    // lines_ is not cleared on a new start, so after a restart the indexes passed to WaitForLine
    // still count the earlier run's lines.
    reader_ = std::thread([this, readFd] {
        std::string line;
        char buf[4096];
        for (;;) {
            const ssize_t n = read(readFd, buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] == '\n') {
                    std::lock_guard lock(mutex_);
                    lines_.push_back(line);
                    line.clear();
                    changed_.notify_all();
                } else {
                    line.push_back(buf[i]);
                }
            }
        }
        close(readFd);
    });
    // Skips the 10 characters of "LISTENING ", so "LISTENING 8123" gives 8123.
    return std::atoi(first.c_str() + 10);
}

void NodeProcess::Kill() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // With pid_ already -1, Stop sends no signal and only closes the input pipe and joins the
    // reader.
    Stop();
}

void NodeProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        bool exited = false;
        // 100 polls with 20 ms pauses make the 2 s of grace; waitpid with WNOHANG returns 0 while
        // the process still runs.
        for (int i = 0; i < 100 && !exited; ++i) {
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
    if (stdinFd_ >= 0) {
        close(stdinFd_);
        stdinFd_ = -1;
    }
    if (reader_.joinable()) {
        reader_.join();
    }
}

void NodeProcess::WriteLine(const std::string& line) {
    if (stdinFd_ < 0) {
        throw std::runtime_error("node program: not running");
    }
    const std::string text = line + "\n";
    std::size_t done = 0;
    // A pipe may take only part of the text in one call, so the rest is sent from where the last
    // write ended.
    while (done < text.size()) {
        const ssize_t n = write(stdinFd_, text.data() + done, text.size() - done);
        if (n <= 0) {
            throw std::runtime_error("node program: cannot write to its input");
        }
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::string> NodeProcess::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::optional<std::string> NodeProcess::WaitForLine(std::size_t from,
                                                    const std::function<bool(const std::string&)>& match,
                                                    std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    std::optional<std::string> found;
    // The condition is tested before the first sleep, so a line already collected is returned at
    // once. `match` runs with mutex_ held and must not call Lines or WaitForLine on the same
    // object.
    changed_.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < lines_.size(); ++i) {
            if (match(lines_[i])) {
                found = lines_[i];
                return true;
            }
        }
        return false;
    });
    return found;
}

} // namespace pool::testing
