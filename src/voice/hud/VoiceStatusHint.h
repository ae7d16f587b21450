#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "voice/VoiceAvailability.h"
#include "voice/VoiceConnectionState.h"
#include "voice/VoiceTokenException.h"

#include <functional>
#include <string>
#include <vector>

namespace Morvix::MorvixApp::Network::Voice {

// The match HUD's voice toast: one short Persian text at a time, fully shown for a while, then faded out.
class VoiceStatusHint final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> _label;
    float _displayDuration = 5.0f;
    float _fadeDuration = 0.5f;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::GameObject> _container;

    static VoiceStatusHint* Instance() { return instance_; }
    // Shows `message` on the enabled hint, if there is one.
    static void Show(const std::string& message);
    void ShowToast(const std::string& message);
    bool IsVisible() const { return _visible; }
    float Opacity() const;

    // The manager's events.
    void HandleVoiceReady();
    void HandleVoiceStopped();
    void HandleVoiceFailed(VoiceTokenErrorKind kind);
    void HandleVoiceAvailabilityChanged(VoiceAvailability availability);
    void HandleVoiceConnectionStateChanged(VoiceConnectionState state);
    void HandleUnexpectedDisconnect();
    void HandleMicEnabled(bool enabled);
    void HandleMicTrackPublished();
    void HandleRemoteAudioEnabledChanged(bool enabled);
    void HandleRemoteSpeakingChanged(bool speaking);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Bind();
    void Unbind();
    void HideImmediate();
    void SetOpacity(float alpha);

    static inline VoiceStatusHint* instance_ = nullptr;
    bool _subscribed = false;
    float _hideTimer = 0;
    float _fadeTimer = 0;
    bool _fadingOut = false;
    bool _visible = false;
    std::vector<std::function<void()>> removers_;
    const void* boundManager_ = nullptr; // the manager whose events the removers reach
};

} // namespace Morvix::MorvixApp::Network::Voice
