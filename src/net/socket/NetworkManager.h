#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "net/auth/NetworkInitializer.h"

#include <memory>
#include <string>

// The scene object that owns the socket's configuration and starts it: on every connection it asks the server for
// the player's state, and its start-up step waits for the first state. One per process; kept across scene loads.
class NetworkManager final : public engine::Behaviour {
public:
    static constexpr int StateTimeoutMs = 10000;

    NetworkManager();

    // From the deployment settings until a scene sets another.
    std::shared_ptr<Tavrin::Network::Config::NetworkConfigSO> configSO;
    static inline NetworkManager* instance = nullptr;

    // The start-up step "socket": true once the server acknowledged the first "state" request within the time
    // limit; false without a signed-in user, on a socket error, a time-out or cancellation.
    engine::Task<bool> InitializeAsync(engine::CancellationToken token = {});
    const std::string& CurrentServerUrl() const { return configSO->BASE_URL; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task<bool> RunInitialize(engine::CancellationToken token);

    engine::HandlerId onConnect_ = 0;
    engine::HandlerId onDisconnect_ = 0;
};
