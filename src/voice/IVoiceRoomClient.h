#pragma once

#include "engine/core/Event.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "voice/VoiceConnectionState.h"
#include "voice/VoiceTokenInfo.h"

#include <string>

namespace Morvix::MorvixApp::Network::Voice {

// The seam between the voice chat manager and the voice room: join, microphone, opponent playback, speaking,
// connection state and quality.
class IVoiceRoomClient {
public:
    virtual ~IVoiceRoomClient() = default;

    engine::Event<> OnConnected;
    engine::Event<> OnDisconnected;
    engine::Event<bool> OnRemoteAudioEnabledChanged;
    engine::Event<bool> OnRemoteSpeakingChanged;
    engine::Event<const std::string&, bool, float> OnRemoteParticipantVoiceActivityChanged;
    engine::Event<> OnReconnecting;
    engine::Event<> OnReconnected;
    engine::Event<VoiceConnectionState> OnConnectionStateChanged;
    engine::Event<> OnUnexpectedDisconnect;
    engine::Event<> OnMicTrackPublished;
    engine::Event<bool> OnMicEnabled;
    engine::Event<VoiceConnectionQuality, const std::string&> OnConnectionQualityChanged;

    virtual bool IsConnected() const = 0;
    virtual VoiceConnectionState ConnectionState() const = 0;
    virtual bool IsMicEnabled() const = 0;
    // The player's microphone choice, also while a reconnect has the track down.
    virtual bool IsMicWanted() const { return IsMicEnabled(); }
    // Whether the room's route control has the call audio where it belongs.
    virtual bool IsAudioRouteSet() = 0;
    virtual bool IsMicTrackPublished() const = 0;
    virtual bool IsRemoteAudioEnabled() const = 0;
    virtual VoiceConnectionQuality ConnectionQuality() const = 0;
    virtual std::string RoomName() const = 0;

    virtual engine::Task<void> ConnectAsync(VoiceTokenInfo token, engine::CancellationToken ct) = 0;
    virtual engine::Task<void> SetMicEnabledAsync(bool enabled, engine::CancellationToken ct) = 0;
    virtual void SetMicEnabled(bool enabled) = 0;
    virtual void SetRemoteAudioEnabled(bool enabled) = 0;
    virtual engine::Task<void> ReconnectWithTokenAsync(VoiceTokenInfo newToken, engine::CancellationToken ct) = 0;
    virtual engine::Task<void> ReconnectAsync(engine::CancellationToken ct) = 0;
    virtual void Disconnect() = 0;
    virtual void Dispose() = 0;
    // Runs the audio route watchdog until the room's route control ends (at once when there is none).
    virtual engine::Task<void> AndroidRouteWatchdog(engine::CancellationToken ct) = 0;
};

} // namespace Morvix::MorvixApp::Network::Voice
