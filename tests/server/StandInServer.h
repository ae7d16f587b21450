#pragma once

#include "NodeProcess.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace pool::testing {

// Runs the stand-in game server (server/server.js under node) on 127.0.0.1 with a free port, for the life of
// the object. The control calls below are plain blocking HTTP and never go through the client's own code.
class StandInServer {
public:
    struct Options {
        // Where the server keeps its users; a fresh file in a temporary folder when empty.
        std::filesystem::path usersFile;
        std::vector<std::string> extraArgs;
    };

    StandInServer();
    explicit StandInServer(Options options);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // Stops the process (its users file stays); Start brings it back on the same port.
    void Stop();
    // Ends the process with SIGKILL, as a crash would (what it had not written yet is lost).
    void Kill();
    void Start();
    bool Running() const { return process_.Running(); }

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/": the client's base URL.
    std::string BaseUrl() const;
    const std::filesystem::path& UsersFile() const { return options_.usersFile; }

    // Every request the server recorded since the last Reset: method, path, t (ms on the server's clock),
    // headers (flat name/value list in arrival order) and body (base64).
    nlohmann::json Requests() const;
    // Forgets the recorded requests and the scripted answers.
    void Reset() const;
    // Queues a scripted answer: {method, path, times, delayMs, status, reason, headers, body, drop, pass}.
    void Script(const nlohmann::json& script) const;
    // The last one-time code handed out for that mobile number, or "" when none.
    std::string LatestOtp(const std::string& mobile) const;
    // Lines the server printed after its first one.
    std::vector<std::string> OutputLines() const;

    // Blocking HTTP to the server for tests: returns the status and fills body.
    long Http(const std::string& method, const std::string& path, const std::string& body, std::string* out) const;

    static std::string DecodeBase64(const std::string& text);

private:
    void Launch(int port);

    Options options_;
    std::filesystem::path tempDir_;
    NodeProcess process_;
    int port_ = 0;
};

} // namespace pool::testing
