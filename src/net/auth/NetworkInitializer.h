#pragma once

#include "engine/core/Component.h"
#include "engine/core/Settings.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/Task.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Network {

enum class NetworkInitializeStatus : std::int32_t { NonInitialized = 0, Initializing = 1, Initialized = 2 };

namespace Config {
// Where the game server is. The base address is a deployment setting: "serverUrl" in the settings file,
// $POOL_SERVER_URL or "--server-url=URL", ending in "/"; none is built in.
class NetworkConfigSO {
public:
    static constexpr engine::Settings::Key ServerUrlSetting{"serverUrl", "POOL_SERVER_URL", "--server-url"};

    std::string BASE_URL;
    std::string OS_VERSION = "1";
    std::string OS_NAME = "android";
    std::string FIREBASE_TOKEN = "token";
    // The installed version as the platform reports it.
    static std::string APP_VERSION();

    // The configuration from the settings (BASE_URL empty when none is set, which the library then refuses).
    static std::shared_ptr<NetworkConfigSO> FromSettings();
};
} // namespace Config

// Starts the REST library once per process and lets any number of callers wait for the outcome.
class NetworkInitializer : public engine::Behaviour {
public:
    std::shared_ptr<Config::NetworkConfigSO> configSO;

    // The callback runs exactly once with the outcome of the current or next attempt.
    static void Initialize(std::function<void(NetworkInitializeStatus)> callback);
    // Initialized or NonInitialized; OperationCanceledException when the token fires first. timeoutSeconds <= 0: no
    // limit.
    static engine::Task<NetworkInitializeStatus> InitializeAsync(engine::CancellationToken token = {},
                                                                 double timeoutSeconds = 0);
    static void ResetForRetry();
    static NetworkInitializeStatus Status();
    static NetworkInitializer* Instance();
    // Back to a fresh process (tests).
    static void ResetForTests();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Task<NetworkInitializeStatus> StartOrJoin(engine::CancellationToken token, double timeoutSeconds);
    static void WebcoreInitialized();
    static void WebcoreInitializeFailed(const std::string& err);
    static void Flush(NetworkInitializeStatus status);
    static void Unsubscribe();
};

} // namespace Tavrin::Network
