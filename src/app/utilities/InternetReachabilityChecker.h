#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"

#include <string>
#include <vector>

namespace app {

// Whether the internet answers: a probe resolves one of `hostnameToResolve`, picked at random, on the platform's
// worker thread and races it against `lookupTimeoutMs`; online means addresses came back in time.
class InternetReachabilityChecker : public engine::Behaviour {
public:
    std::vector<std::string> urlsToPing{"http://1.1.1.1", "https://8.8.8.8"};
    std::vector<std::string> hostnameToResolve{"1.1.1.1", "8.8.8.8"};
    int lookupTimeoutMs = 3000;

    // The first checker made.
    static inline engine::Ref<InternetReachabilityChecker> Instance;

    // Stops the routine of the last call and starts a probe; returns at once.
    void CheckInternetConnectivityAsync();
    bool IsOnline() const { return _isOnline; }
    engine::Event<bool> OnComplete;

protected:
    void Awake() override;

private:
    engine::Routine Probe();

    bool _isOnline = false;
    engine::RoutineHandle _running;
};

} // namespace app
