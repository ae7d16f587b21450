/*
 * Drives a Node child process that sits between a client and a local TCP port, turning method
 * calls into one-line text commands on its input. The fault methods and the status query go
 * through Command, which waits for the answer line and turns a refusal or ten seconds of silence
 * into an exception. The constructor starts the process and keeps the port it reports.
 */
#include "FaultProxy.h"

#include <sstream>
#include <stdexcept>

namespace pool::testing {

FaultProxy::FaultProxy(int targetPort) {
    port_ = process_.Start("fault proxy", std::string(POOL_SOURCE_DIR) + "/server/proxy.js",
                           {"--target-port", std::to_string(targetPort), "--exit-with-stdin"});
}

FaultProxy::~FaultProxy() { process_.Stop(); }

std::string FaultProxy::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string FaultProxy::Command(const std::string& line) {
    // Commands are answered one line each, in order; the calls come from one thread.
    const std::size_t from = process_.Lines().size();
    // The line count is taken before this write, so a quick answer still lies past it and answers
    // to earlier commands lie before it.
    process_.WriteLine(line);
    const auto answer = process_.WaitForLine(
        from, [](const std::string& l) { return l.starts_with("OK ") || l.starts_with("ERR "); },
        std::chrono::seconds(10));
    if (!answer) {
        throw std::runtime_error("fault proxy: no answer to \"" + line + "\"");
    }
    if (!answer->starts_with("OK ")) {
        throw std::runtime_error("fault proxy: \"" + line + "\" refused: " + *answer);
    }
    return answer->substr(3);
}

// Command strips "OK ", and four more characters go here: "OK cut 2" becomes "cut 2", then "2".
int FaultProxy::Cut() { return std::stoi(Command("cut").substr(4)); }

void FaultProxy::Stall(int ms) { Command("stall " + std::to_string(ms)); }

void FaultProxy::DelayDownstream(int ms, int forMs) {
    Command("delay " + std::to_string(ms) + " " + std::to_string(forMs));
}

void FaultProxy::Clear() { Command("clear"); }

FaultProxy::Status FaultProxy::GetStatus() {
    // "status accepted=A live=L cut=C up=U down=D"
    std::istringstream words(Command("status"));
    Status s;
    for (std::string w; words >> w;) {
        const auto eq = w.find('=');
        // The leading word "status" has no '=' and is skipped.
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = w.substr(0, eq);
        const long long v = std::stoll(w.substr(eq + 1));
        if (key == "accepted") {
            s.accepted = static_cast<int>(v);
        } else if (key == "live") {
            s.live = static_cast<int>(v);
        } else if (key == "cut") {
            s.cut = static_cast<int>(v);
        } else if (key == "up") {
            s.up = v;
        } else if (key == "down") {
            s.down = v;
        }
    }
    return s;
}

} // namespace pool::testing
