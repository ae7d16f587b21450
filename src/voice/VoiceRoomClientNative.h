/*
 * Declares a voice room client that lives only under shared ownership: the constructor is private,
 * Create is the way in, and shared_from_this is available for work that must keep the client
 * alive. Connecting, microphone changes and reconnecting are tasks, each paired with a private
 * Core task, while the getters answer from plain fields. Those fields hold the token, the
 * microphone and remote audio flags and the connection state. The session, the audio device, its
 * controller and the media session are held beside them through smart pointers.
 */
#pragma once

#include "engine/task/CompletionSource.h"
#include "json/Json.h"
#include "voice/IVoiceRoomClient.h"
#include "voice/PlatformAudioController.h"
#include "voice/media/IAudioDevice.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Morvix::MorvixApp::Network::Voice {

namespace Janus {
// The header holds this type only through a shared_ptr, so a forward declaration is enough.
class JanusSession;
}
namespace Media {
// Held by unique_ptr, which needs the complete type wherever its owner is destroyed.
class MediaSession;
}

// The voice room over a Janus AudioBridge: Janus JSON signalling over WebSocket, Opus over plain RTP/UDP.
// Speaking comes from the level of the decoded remote stream, quality from the receive statistics.
class VoiceRoomClientNative final : public IVoiceRoomClient, public std::enable_shared_from_this<VoiceRoomClientNative> {
public:
    using DeviceFactory = std::function<std::shared_ptr<Media::IAudioDevice>()>;
    using RouteFactory = std::function<std::shared_ptr<IAudioRoute>()>;

    // The default device is SDL's first capture and playout device; the default route the desktop's.
    static std::shared_ptr<VoiceRoomClientNative> Create(DeviceFactory devices = {}, RouteFactory routes = {});
    // Only declared here, because an inline destructor would have to delete the still incomplete
    // MediaSession and would not compile.
    ~VoiceRoomClientNative() override;

    engine::Event<const std::string&, const std::string&> OnRemoteAudio; // participant identity, track id

    // These getters read plain fields without a lock or atomic, so they belong on the thread that
    // changes the state.
    bool IsConnected() const override { return isConnected_; }
    VoiceConnectionState ConnectionState() const override { return connectionState_; }
    bool IsMicEnabled() const override { return _micEnabled; }
    // Stays true across a failed reconnect: with _micEnabled false and micWanted_ true,
    // IsMicEnabled gives false but this gives true.
    bool IsMicWanted() const override { return _micEnabled || micWanted_; }
    // Without a controller the route counts as not set.
    bool IsAudioRouteSet() override { return _platformAudioController && _platformAudioController->IsRouteApplied(); }
    bool IsMicTrackPublished() const override { return _micTrackPublished; }
    bool IsRemoteAudioEnabled() const override { return _remoteAudioEnabled; }
    VoiceConnectionQuality ConnectionQuality() const override { return connectionQuality_; }
    std::string RoomName() const override { return _token.RoomName; }

    // The token comes by value, so the task has its own copy and does not depend on the caller's
    // object after a suspension.
    engine::Task<void> ConnectAsync(VoiceTokenInfo token, engine::CancellationToken ct) override;
    engine::Task<void> SetMicEnabledAsync(bool enabled, engine::CancellationToken ct) override;
    void SetMicEnabled(bool enabled) override;
    void SetRemoteAudioEnabled(bool enabled) override;
    engine::Task<void> ReconnectWithTokenAsync(VoiceTokenInfo newToken, engine::CancellationToken ct) override;
    engine::Task<void> ReconnectAsync(engine::CancellationToken ct) override;
    void Disconnect() override;
    void Dispose() override;
    engine::Task<void> AndroidRouteWatchdog(engine::CancellationToken ct) override;

    // Remote participants by identity (the local one is never among them).
    const std::set<std::string>& RemoteParticipants() const { return remote_; }
    std::uint64_t PacketsReceived() const;

private:
    VoiceRoomClientNative(DeviceFactory devices, RouteFactory routes);

    engine::Task<void> ConnectCore(VoiceTokenInfo token, engine::CancellationToken ct);
    engine::Task<void> SetMicCore(bool enabled, engine::CancellationToken ct);
    engine::Task<void> PublishMicTrackAsync(engine::CancellationToken ct);
    engine::Task<void> ReconnectCore(engine::CancellationToken ct);
    engine::Task<void> ReconnectWithTokenCore(VoiceTokenInfo newToken, engine::CancellationToken ct);
    // One microphone switch or reconnect at a time: each waits for the one before it.
    engine::Task<std::shared_ptr<engine::CompletionSource<void>>> EnterSerial();
    void SetConnectionState(VoiceConnectionState state);
    void SendMute(bool muted);
    void HandlePluginEvent(const pool::json::Json& data);
    void HandleRoomLost(const std::string& reason);
    void HandleActiveSpeakersChanged(const std::vector<std::string>& speakers, float level);
    void HandleParticipantDisconnected(const std::string& identity);
    void HandleConnectionQualityChanged(VoiceConnectionQuality quality, const std::string& identity);
    void AddParticipants(const pool::json::Json& list);
    void ApplyRemoteAudioMuteState();
    void ResetRemoteSpeakingState();
    void TearDownRoom();
    void TearDownRoomKeepPlatformAudio();
    void DropRoom();

    // The defaults in Create are empty functions, and calling an empty std::function throws
    // std::bad_function_call, so emptiness has to be handled before a call.
    DeviceFactory deviceFactory_;
    RouteFactory routeFactory_;
    // Starts at Excellent rather than Unknown, so a read before the first quality report looks
    // like a good connection.
    VoiceConnectionQuality connectionQuality_ = VoiceConnectionQuality::Excellent;
    std::shared_ptr<Janus::JanusSession> _room;
    std::shared_ptr<Media::IAudioDevice> _platformAudio;
    std::shared_ptr<PlatformAudioController> _platformAudioController;
    // Members are destroyed in reverse order of declaration, so this goes before the controller,
    // the device and the room above it.
    std::unique_ptr<Media::MediaSession> media_;
    bool _micSource = false;
    bool _micTrack = false;
    VoiceTokenInfo _token;
    bool _micEnabled = false;
    // Separate from _micEnabled, so a published track with the microphone off can be represented.
    bool _micTrackPublished = false;
    bool _intentionalDisconnect = false;
    bool _remoteAudioEnabled = true;
    bool micWanted_ = false; // the microphone was on before a reconnect that has not succeeded yet
    bool _disposed = false;
    std::map<std::string, float> _remoteSpeakerLevels;
    bool _lastAggregateRemoteSpeaking = false;
    bool isConnected_ = false;
    // A separate field from isConnected_, so a change of connection has to keep the two in step.
    VoiceConnectionState connectionState_ = VoiceConnectionState::Disabled;
    // RemoteParticipants hands this set out by reference, so a caller that needs a stable list
    // must copy it before the set changes.
    std::set<std::string> remote_;
    std::shared_ptr<engine::CompletionSource<void>> serialTail_;
};

} // namespace Morvix::MorvixApp::Network::Voice
