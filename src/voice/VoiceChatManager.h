/*
 * Gives the app one object through which a match gets its voice room and through which callers
 * read and switch that room. Create comes first, then enabling and the bootstrap call, and after
 * that the match handlers drive the voice work. The status queries forward to the current room
 * client and fall back to fixed answers when there is none, so they need no check beforehand.
 * Changes are announced through the public events.
 */
#pragma once

#include "engine/core/Event.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "sim/state/InterfaceObjects.h"
#include "voice/IVoiceRoomClient.h"
#include "voice/VoiceAvailability.h"
#include "voice/VoiceChatConfig.h"
#include "voice/VoiceTokenException.h"
#include "voice/VoiceTokenManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {
// A forward declaration is enough because the header only refers to the match through smart
// pointers; code that calls into it needs the full definition.
class Match;
}

namespace Morvix::MorvixApp::Network::Voice {

// Owns the voice room of the running match: availability, token, one room client per match, the token rotation,
// the reconnect loop, the microphone and playback switches and the teardown. One per process, main thread only.
class VoiceChatManager : public std::enable_shared_from_this<VoiceChatManager> {
public:
    using MatchRoot = GameSockets::MatchRoot;
    using ClientFactory = std::function<std::shared_ptr<IVoiceRoomClient>()>;

    // Creation: none when a live manager exists already. Without a config the manager stays inert.
    static std::shared_ptr<VoiceChatManager> Create(std::shared_ptr<const VoiceChatConfig> config,
                                                    ClientFactory clients = {});
    // Starts out null, so callers test it. The pointer does not own the manager: code that
    // suspends takes shared_from_this() first, as the repair service does, or the manager could
    // die during the wait.
    static VoiceChatManager* Instance() { return instance_; }
    static bool IsVoiceChatEnabled();
    // Answers true unconditionally, so a caller's test of it never holds the microphone back.
    static bool CanUseVoiceChatMic() { return true; }
    ~VoiceChatManager();

    engine::Event<> OnVoiceReady;
    engine::Event<> OnVoiceStopped;
    engine::Event<VoiceTokenErrorKind> OnVoiceFailed;
    engine::Event<> OnVoiceTokenRefreshed;
    engine::Event<bool> OnRemoteAudioEnabledChanged;
    engine::Event<bool> OnRemoteSpeakingChanged;
    // The arguments are identity, speaking and level, as in the room client's event of the same
    // name. The identity arrives by reference, so a listener that keeps it must copy it.
    engine::Event<const std::string&, bool, float> OnRemoteParticipantVoiceActivityChanged;
    engine::Event<VoiceAvailability> OnVoiceAvailabilityChanged;
    engine::Event<> OnMicTrackPublished;
    engine::Event<bool> OnMicEnabled;
    engine::Event<VoiceConnectionState> OnVoiceConnectionStateChanged;
    engine::Event<> OnUnexpectedDisconnect;
    engine::Event<VoiceConnectionQuality, const std::string&> OnConnectionQualityChanged;

    // Both tests are needed: a client object can exist while its room is still joining or already
    // lost.
    bool IsVoiceActive() const { return _roomClient && _roomClient->IsConnected(); }
    std::string InactivityReason() const;
    bool IsMicEnabled() const { return _roomClient && _roomClient->IsMicEnabled(); }
    bool IsMicWanted() const { return _roomClient && _roomClient->IsMicWanted(); }
    bool IsAudioRouteSet() const { return _roomClient && _roomClient->IsAudioRouteSet(); }
    bool IsMicTrackPublished() const { return _roomClient && _roomClient->IsMicTrackPublished(); }
    bool IsRemoteAudioEnabled() const { return _roomClient && _roomClient->IsRemoteAudioEnabled(); }
    VoiceConnectionState ConnectionState() const {
        return _roomClient ? _roomClient->ConnectionState() : VoiceConnectionState::Disabled;
    }
    // Without a client the answer is Excellent, not Unknown, so this value alone does not prove
    // that a room exists. Combine it with IsVoiceActive where that matters.
    VoiceConnectionQuality ConnectionQuality() const {
        return _roomClient ? _roomClient->ConnectionQuality() : VoiceConnectionQuality::Excellent;
    }
    VoiceAvailability CurrentAvailability() const { return _currentAvailability; }
    // Returns a reference to the live member; copy it before a suspension if the old id is still
    // needed afterwards.
    const std::string& ActiveVoiceMatchId() const { return _activeVoiceMatchId; }
    IVoiceRoomClient* RoomClient() const { return _roomClient.get(); }

    engine::Task<void> SetMicEnabledAsync(bool enabled);
    void SetMicEnabled(bool enabled);
    engine::Task<bool> ToggleMicAsync();
    bool ToggleMic();
    void SetRemoteAudioEnabled(bool enabled);
    bool ToggleRemoteAudio();
    // The repair treats a true result as necessary but not sufficient: it also checks
    // IsVoiceActive before it restores playback and microphone.
    engine::Task<bool> ReconnectForRepairAsync(engine::CancellationToken ct);

    // Lifecycle, as the app drives it: enabled at creation, then bootstrap complete binds the match channel.
    void OnEnable();
    void OnDisable();
    void Destroy();
    void HandleBootstrapComplete();
    // Binds the three match handlers to a match channel and catches up with a match that already started.
    void BindMatchChannel(const std::shared_ptr<GameSockets::Match>& match);
    void HandleSceneUnloaded(const std::string& sceneName);

    // The roads, public for the app's own callers and for tests.
    engine::Task<void> HandleMatchStart(MatchRoot match);
    // The match is taken by value because the coroutine frame then owns it across suspensions.
    // HandleMatchEnd is a plain call and can take a pointer.
    engine::Task<void> HandleMatchUpdate(MatchRoot match);
    void HandleMatchEnd(const MatchRoot* match);
    VoiceAvailability EvaluateAvailability(const MatchRoot& match) const;
    void TearDownVoice();

private:
    VoiceChatManager(std::shared_ptr<const VoiceChatConfig> config, ClientFactory clients);

    void TryReconcileActiveMatch();
    std::shared_ptr<IVoiceRoomClient> CreateRoomClient();
    void Subscribe(IVoiceRoomClient& client);
    void Unsubscribe();
    void DropClient();
    void StartWatchdog();
    void HandleUnexpectedDisconnect();
    engine::Task<void> ReconnectLoopAsync();
    void StopReconnectLoop();
    void UnbindMatchChannel();

    static inline VoiceChatManager* instance_ = nullptr;

    std::shared_ptr<const VoiceChatConfig> _config;
    ClientFactory clientFactory_;
    std::unique_ptr<VoiceTokenManager> _tokenManager;
    std::shared_ptr<IVoiceRoomClient> _roomClient;
    bool _refreshing = false;
    bool _reconnecting = false;
    std::string _activeVoiceMatchId;
    std::set<std::string> _activeRemoteSpeakers;
    VoiceAvailability _currentAvailability = VoiceAvailability::Unknown;

    // Three separate sources, so that one kind of waiting work can be cancelled while the others
    // go on.
    engine::CancellationTokenSource destroyed_;
    engine::CancellationTokenSource watchdog_;
    engine::CancellationTokenSource reconnectLoop_;
    int reconnectGeneration_ = 0;
    std::vector<std::function<void()>> clientRemovers_;
    // Weak, so the manager does not keep the match channel alive; lock it and test the result
    // before use.
    std::weak_ptr<GameSockets::Match> match_;
    std::vector<std::function<void()>> matchRemovers_;
    std::optional<base::HandlerId> sceneHandler_;
    bool enabled_ = false;
    bool destroyedFlag_ = false;
};

} // namespace Morvix::MorvixApp::Network::Voice
