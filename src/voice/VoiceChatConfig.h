/*
 * Settings fixed at construction and read through getters, so one const instance can be shared
 * with the manager.
 */
#pragma once

#include <string>

namespace Morvix::MorvixApp::Network::Voice {

// The voice data asset: the voice-room server and the reconnect tuning.
class VoiceChatConfig {
public:
    VoiceChatConfig() = default;
    // Values are taken as given, with no range check. Zero or fewer attempts makes the reconnect
    // loop give up without trying.
    VoiceChatConfig(std::string serverUrl, bool degradeSilently, int maxReconnectAttempts, float reconnectInitialDelay,
                    float reconnectMaxDelay)
        : _serverUrl(std::move(serverUrl)), _degradeSilently(degradeSilently),
          _maxReconnectAttempts(maxReconnectAttempts), _reconnectInitialDelay(reconnectInitialDelay),
          _reconnectMaxDelay(reconnectMaxDelay) {}

    const std::string& ServerUrl() const { return _serverUrl; }
    bool DegradeSilently() const { return _degradeSilently; }
    int MaxReconnectAttempts() const { return _maxReconnectAttempts; }
    float ReconnectInitialDelay() const { return _reconnectInitialDelay; }
    float ReconnectMaxDelay() const { return _reconnectMaxDelay; }

private:
    std::string _serverUrl = "wss://voice.invalid/";
    bool _degradeSilently = true;
    int _maxReconnectAttempts = 3;
    // Doubles with each attempt up to the maximum: the defaults wait 1, 2 and 4 seconds.
    float _reconnectInitialDelay = 1.0f;
    float _reconnectMaxDelay = 5.0f;
};

} // namespace Morvix::MorvixApp::Network::Voice
