#pragma once

#include <string>
#include <sys/types.h>

namespace pool::testing {

// Debian's Janus with its AudioBridge, run for a test from a configuration written into a folder of its own: the
// WebSocket API on 127.0.0.1 on a free port, plain-RTP media on loopback. It dies with the test process.
class JanusServer {
public:
    JanusServer();
    ~JanusServer();
    JanusServer(const JanusServer&) = delete;
    JanusServer& operator=(const JanusServer&) = delete;

    // Starts Janus and waits until its WebSocket port answers; throws std::runtime_error when it does not.
    void Start();
    // SIGTERM, SIGKILL after 2 s; the ports stay this server's for a later Start.
    void Stop();
    bool Running() const { return pid_ > 0; }

    int Port() const { return port_; }
    std::string Url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/"; }
    const std::string& AdminKey() const { return adminKey_; }
    std::string Log() const;

private:
    void WriteConfig();

    std::string dir_;
    int port_ = 0;
    int rtpFirst_ = 0;
    std::string adminKey_;
    pid_t pid_ = -1;
};

} // namespace pool::testing
