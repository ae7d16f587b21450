#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/socket/SocketAcknowledgements.h"
#include "voice/VoiceAvailability.h"
#include "voice/VoiceConnectionState.h"
#include "voice/VoiceTokenException.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Morvix::MorvixApp::Network::Voice {

// The voice strip of the match HUD: open-mic tap target, microphone and opponent-playback buttons, and a bar that
// follows how loudly the opponent speaks. It drives the voice chat manager and follows its events.
class VoicePTTView final : public engine::Behaviour {
public:
    using InteractCallback = std::function<void(const InteractAcknowledgement*)>;

    engine::Ref<engine::Button> _micToggleButton;
    engine::Ref<engine::Text> _micToggleLabel;
    engine::SpritePtr _micOffSprite;
    engine::SpritePtr _micOnSprite;
    std::string _voiceChatItemId = "VOICE_CHAT";
    engine::Ref<engine::Button> _remoteAudioToggleButton;
    engine::Ref<engine::Text> _remoteAudioToggleLabel;
    engine::SpritePtr _remoteAudioMutedSprite;
    engine::SpritePtr _remoteAudioOnSprite;
    engine::Ref<engine::GameObject> _remoteSpeakingBar;
    engine::Ref<engine::CanvasGroup> _remoteSpeakingCanvasGroup;
    engine::Ref<engine::Image> _remoteSpeakingIntensityFill;
    float _remoteSpeakingRiseSpeed = 10.0f;
    float _remoteSpeakingFallSpeed = 4.0f;
    float _remoteSpeakingNoiseGate = 0.08f;
    float _disabledAlpha = 0.4f;
    float _enabledAlpha = 1.0f;

    // Where the view reaches outside the voice rooms: the match socket's voice interaction and the guest prompt's
    // social-action mark.
    std::function<void(const std::string& item, InteractCallback done)> sendVoiceInteract;
    std::function<void()> notifySocialActionUsed;

    VoicePTTView();

    bool OpenMicOn() const { return _openMicOn; }
    float RemoteSpeakingTarget() const { return _remoteSpeakingTarget; }
    float RemoteSpeakingVisual() const { return _remoteSpeakingVisual; }

    void HandleOpenMicTap();
    void HandleMicToggleClicked();
    void HandleRemoteAudioToggleClicked();

    void HandleVoiceReady();
    void HandleVoiceStopped();
    void HandleVoiceFailed(VoiceTokenErrorKind kind);
    void HandleVoiceAvailabilityChanged(VoiceAvailability availability);
    void HandleRemoteAudioEnabledChanged(bool enabled);
    void HandleRemoteSpeakingChanged(bool speaking);
    void HandleRemoteParticipantVoiceActivityChanged(const std::string& participantIdentity, bool speaking,
                                                     float normalizedLevel);
    void HandleMicTrackPublished();
    void HandleMicEnabled(bool enabled);
    void HandleVoiceConnectionStateChanged(VoiceConnectionState state);
    void HandleUnexpectedDisconnect();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Bind();
    void Unbind();
    void SetInteractable(bool usable);
    void SetMicVisual(bool on);
    void SetRemoteVisual(bool on);
    void ResetSpeakingBar();
    void ApplyBar();
    void ShowUnusable();
    void ShowHint(const std::string& reason);
    void SendVoiceInteraction();

    bool _subscribed = false;
    bool _openMicOn = false;
    std::map<std::string, float> _remoteParticipantLevels;
    float _remoteSpeakingTarget = 0;
    float _remoteSpeakingVisual = 0;
    std::vector<std::function<void()>> removers_;
    const void* boundManager_ = nullptr; // the manager whose events the removers reach
    engine::HandlerId micClick_ = 0;
    engine::HandlerId remoteClick_ = 0;
};

// The open-mic tap target: a press (not a click) on its rectangle taps the open microphone of its view (the one
// set, else the one on the same object).
class VoiceOpenMicTapTarget final : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    engine::Ref<VoicePTTView> view;
    void OnPointerDown(engine::PointerEventData&) override {
        auto* v = view ? view.Get() : GetComponent<VoicePTTView>();
        if (v) {
            v->HandleOpenMicTap();
        }
    }
};

} // namespace Morvix::MorvixApp::Network::Voice

namespace Morvix::MorvixApp::Network::Voice {
// Makes the voice strip, toast and speaking indicator known to templates (once).
void RegisterVoiceHudComponents();
} // namespace Morvix::MorvixApp::Network::Voice
