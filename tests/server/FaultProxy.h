#pragma once

#include "NodeProcess.h"

#include <string>

namespace pool::testing {

// The fault-injecting TCP proxy (server/proxy.js) on 127.0.0.1 with a free port, in front of one target
// port, for the life of the object. It passes bytes through untouched until told to fail; each call below returns
// once the proxy has acted on it.
class FaultProxy {
public:
    explicit FaultProxy(int targetPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/": a base URL through the proxy.
    std::string BaseUrl() const;

    // Closes every live connection at once; returns how many there were. New connections are accepted again.
    int Cut();
    // Holds every byte both ways, and new connections, for `ms`; then they go through in order.
    void Stall(int ms);
    // For the next `forMs`, bytes from the target reach the client `ms` late.
    void DelayDownstream(int ms, int forMs);
    // Ends a stall or delay now.
    void Clear();
    struct Status {
        int accepted = 0; // connections accepted so far
        int live = 0;
        int cut = 0; // connections closed by Cut
        long long up = 0, down = 0; // bytes passed to the target and to the client
    };
    Status GetStatus();

    void Stop() { process_.Stop(); }

private:
    // Sends one command and returns the proxy's answer (without "OK "); throws on "ERR" or no answer.
    std::string Command(const std::string& line);

    NodeProcess process_;
    int port_ = 0;
};

} // namespace pool::testing
