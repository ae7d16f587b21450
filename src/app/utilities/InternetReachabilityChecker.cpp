/*
 * Probes connectivity by resolving a random host name against a deadline, then stores the outcome
 * and raises OnComplete with it. A new check replaces the one still running.
 */
#include "app/utilities/InternetReachabilityChecker.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformShell.h"

#include <memory>

namespace app {

void InternetReachabilityChecker::Awake() {
    if (!Instance) {
        Instance = engine::Ref<InternetReachabilityChecker>(this);
    }
}

void InternetReachabilityChecker::CheckInternetConnectivityAsync() {
    // A stopped probe raises no OnComplete, so listeners hear from the latest check.
    _running.Stop();
    _running = StartRoutine(Probe());
}

engine::Routine InternetReachabilityChecker::Probe() {
    // With no names to pick from, the result is offline at once.
    if (hostnameToResolve.empty()) {
        _isOnline = false;
        OnComplete.Raise(false);
        co_return;
    }
    const std::string host =
        hostnameToResolve[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(hostnameToResolve.size())))];
    engine::Log::Info("[Internet Reachability]->[<color=yellow>Check DNS: " + host + "</color>]");
    struct Lookup {
        bool done = false;
        bool resolved = false;
    };
    // Shared with the lookup, which may answer after this probe has given up.
    auto lookup = std::make_shared<Lookup>();
    engine::PlatformShell::Current().ResolveHost(
        host, [lookup](std::vector<std::string> addresses, std::string error) {
            lookup->resolved = error.empty() && !addresses.empty();
            lookup->done = true;
        });
    // Milliseconds to nanoseconds. Widened before multiplying, as 3000 * 1000000 is 3000000000,
    // beyond a 32-bit int.
    const int64_t deadline = engine::Time::RealtimeNs() + static_cast<int64_t>(lookupTimeoutMs) * 1000000;
    // Made apart from the co_await: g++ 12 destroys temporaries of a co_await operand twice.
    engine::FrameWait answered =
        engine::WaitFor([lookup, deadline] { return lookup->done || engine::Time::RealtimeNs() >= deadline; });
    co_await std::move(answered);
    // The wait also ends at the deadline, so `done` tells an answer from a timeout.
    _isOnline = lookup->done && lookup->resolved;
    OnComplete.Raise(_isOnline);
}

} // namespace app
