#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace pool::testing {

// One node program of server/ run for a test: started with a script and its arguments, it must print
// "LISTENING <port>" first; its later lines are collected, and a line can be written to its standard input. The
// program is expected to stop when its standard input closes, so a test that dies leaves nothing behind.
class NodeProcess {
public:
    NodeProcess() = default;
    ~NodeProcess();
    NodeProcess(const NodeProcess&) = delete;
    NodeProcess& operator=(const NodeProcess&) = delete;

    // Starts `node script args...` and waits up to 15 s for its first line; returns the port it names. Throws
    // std::runtime_error (named after `what`) when the program does not start.
    int Start(const std::string& what, const std::string& script, const std::vector<std::string>& args);
    // SIGTERM, then SIGKILL after 2 s; waits for the process either way.
    void Stop();
    // SIGKILL at once, as a crash ends the program: nothing of its own runs; waits for the process.
    void Kill();
    bool Running() const { return pid_ > 0; }

    // Writes one line to the program's standard input.
    void WriteLine(const std::string& line);
    // Lines printed after the first one.
    std::vector<std::string> Lines() const;
    // Waits for a line after the first `from` collected ones that satisfies `match`; none after `timeout`.
    std::optional<std::string> WaitForLine(std::size_t from, const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds timeout) const;

private:
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> lines_;
};

} // namespace pool::testing
