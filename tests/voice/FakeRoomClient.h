/*
 * Answers a voice manager's calls from plain public fields, with no network or threads, so a test
 * can set a state and see what the manager makes of it. Calls that change state do so at once on
 * the caller's thread and raise the matching events before they return. Reconnecting by
 * ReconnectAsync is the exception: its task stays open until the test completes pendingReconnect.
 * Drop() plays the part of a connection lost from outside.
 */
#pragma once
// A room client whose state the test sets, inside a real voice chat manager: connects at once, and a reconnect
// waits for the test to finish it.

#include "engine/task/CompletionSource.h"
#include "voice/IVoiceRoomClient.h"

#include <optional>

namespace pool::testing {

namespace Voice = Morvix::MorvixApp::Network::Voice;

class FakeRoomClient final : public Voice::IVoiceRoomClient {
public:
    bool connected = false;
    bool mic = false;
    bool published = false;
    bool remoteAudio = true;
    bool refuseMic = false; // the room refuses to switch the microphone on
    bool routeSet = true;
    Voice::VoiceConnectionState state = Voice::VoiceConnectionState::Disabled;
    Voice::VoiceConnectionQuality quality = Voice::VoiceConnectionQuality::Excellent;
    int reconnects = 0;
    // Empty until the first ReconnectAsync; each further call replaces the source, so a test must
    // finish one reconnect before it lets the next begin.
    std::optional<engine::CompletionSource<>> pendingReconnect;

    bool IsConnected() const override { return connected; }
    Voice::VoiceConnectionState ConnectionState() const override { return state; }
    bool IsMicEnabled() const override { return mic; }
    bool IsMicTrackPublished() const override { return published; }
    bool IsRemoteAudioEnabled() const override { return remoteAudio; }
    bool IsAudioRouteSet() override { return routeSet; }
    Voice::VoiceConnectionQuality ConnectionQuality() const override { return quality; }
    std::string RoomName() const override { return "m1"; }

    engine::Task<void> ConnectAsync(Voice::VoiceTokenInfo, engine::CancellationToken) override {
        // The fields are set before the events, so a handler that asks for the state already sees
        // the connection.
        connected = true;
        state = Voice::VoiceConnectionState::Connected;
        OnConnectionStateChanged.Raise(state);
        OnConnected.Raise();
        return engine::CompletedTask();
    }
    // Completes normally even when the room refuses the microphone; the caller learns of the
    // refusal only from IsMicEnabled().
    engine::Task<void> SetMicEnabledAsync(bool enabled, engine::CancellationToken) override {
        SetMicEnabled(enabled);
        return engine::CompletedTask();
    }
    void SetMicEnabled(bool enabled) override {
        // A refusal changes nothing and raises no event. Switching off is not refused.
        if (enabled && refuseMic) {
            return;
        }
        // The track is published once, on the first switch-on, and stays published when the
        // microphone goes off. Its event comes before mic changes, so a handler there still reads
        // the old value.
        if (enabled && !published) {
            published = true;
            OnMicTrackPublished.Raise();
        }
        mic = enabled;
        OnMicEnabled.Raise(enabled);
    }
    void SetRemoteAudioEnabled(bool enabled) override {
        remoteAudio = enabled;
        OnRemoteAudioEnabledChanged.Raise(enabled);
    }
    // Finishes at once without touching the state, the counter or pendingReconnect.
    engine::Task<void> ReconnectWithTokenAsync(Voice::VoiceTokenInfo, engine::CancellationToken) override {
        return engine::CompletedTask();
    }
    engine::Task<void> ReconnectAsync(engine::CancellationToken) override {
        ++reconnects;
        pendingReconnect.emplace();
        return pendingReconnect->GetTask();
    }
    // Leaves state as it was and raises nothing; only Drop() reports a loss.
    void Disconnect() override { connected = false; }
    void Dispose() override { connected = false; }
    engine::Task<void> AndroidRouteWatchdog(engine::CancellationToken) override { return engine::CompletedTask(); }

    // The room drops as a server restart drops it.
    void Drop() {
        connected = false;
        state = Voice::VoiceConnectionState::Failed;
        OnConnectionStateChanged.Raise(state);
        OnUnexpectedDisconnect.Raise();
    }
};

} // namespace pool::testing
