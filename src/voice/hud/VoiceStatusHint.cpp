/*
 * Shows voice chat changes to the player as a toast on the match HUD. While enabled, the hint is
 * the target of the static Show and is subscribed to the voice manager's events; nearly all
 * handlers end in ShowToast, which sets the text, full opacity and the display timer. Update then
 * counts that timer down and fades the canvas group out. There is no queue: a new toast replaces
 * the current one and starts its time again. Disabling the hint removes the subscriptions, whose
 * handlers capture this.
 */
#include "voice/hud/VoiceStatusHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "voice/VoiceChatManager.h"
#include "voice/VoiceLog.h"

#include <algorithm>

namespace Morvix::MorvixApp::Network::Voice {
namespace {
constexpr std::string_view Ctx = "VoiceStatusHint";

constexpr const char* TextConnected = "ویس وصل شد";
constexpr const char* TextDisconnected = "ویس قطع شد";
constexpr const char* TextError = "خطای ویس";
constexpr const char* TextConnecting = "در حال اتصال...";
constexpr const char* TextVoiceOff = "ویس خاموش";
constexpr const char* TextOpponentDisabled = "ویس حریف غیرفعال";
// Tells a guest that voice chat is activated by registering a mobile number.
constexpr const char* TextGuest = "فعالسازی ویس چت با ثبت شماره موبایل";
constexpr const char* TextDisabled = "غیرفعال";
constexpr const char* TextReconnecting = "اتصال مجدد...";
constexpr const char* TextConnectFailed = "اتصال ویس ناموفق";
constexpr const char* TextMicOn = "میکروفون روشن";
constexpr const char* TextMicOff = "میکروفون خاموش";
constexpr const char* TextMicReady = "میکروفون آماده";
constexpr const char* TextOpponentOn = "ویس حریف روشن";
constexpr const char* TextOpponentOff = "ویس حریف خاموش";
} // namespace

// Without an enabled hint the message is dropped, not kept for the next one.
void VoiceStatusHint::Show(const std::string& message) {
    if (instance_) {
        instance_->ShowToast(message);
    }
}

// Without a label nothing changes, so a running toast and its timers stay as they are.
void VoiceStatusHint::ShowToast(const std::string& message) {
    auto* label = _label.Get();
    if (!label) {
        return;
    }
    label->SetText(message);
    // Cancelling a fade in progress matters here: otherwise Update would go on lowering the
    // opacity of the new text.
    _fadingOut = false;
    _visible = true;
    _hideTimer = _displayDuration;
    SetOpacity(1.0f);
    VoiceLog::Info(Ctx, "Toast: " + message);
}

// Reads 0 when there is no canvas group, even if a toast is counted as visible.
float VoiceStatusHint::Opacity() const {
    auto* group = _canvasGroup.Get();
    return group ? group->alpha : 0.0f;
}

void VoiceStatusHint::SetOpacity(float alpha) {
    if (auto* group = _canvasGroup.Get()) {
        group->alpha = alpha;
    }
}

// Clears the whole toast state without a fade, so Update has nothing left to do until the next
// ShowToast. The label keeps its old text, hidden by zero opacity.
void VoiceStatusHint::HideImmediate() {
    _fadingOut = false;
    _visible = false;
    _hideTimer = 0;
    _fadeTimer = 0;
    SetOpacity(0.0f);
}

void VoiceStatusHint::OnEnable() {
    // With several hints enabled, the last one to be enabled receives Show.
    instance_ = this;
    // The group must exist before HideImmediate, because SetOpacity does nothing without one. A
    // group that is already set is kept.
    if (!_canvasGroup) {
        _canvasGroup = GetGameObject()->GetOrAddComponent<engine::CanvasGroup>();
    }
    HideImmediate();
    Bind();
    // A room joined before the match HUD was built raised its ready event unseen: say it now.
    if (auto* m = VoiceChatManager::Instance(); m && m->IsVoiceActive()) {
        ShowToast(TextConnected);
    }
}

void VoiceStatusHint::OnDisable() {
    Unbind();
    HideImmediate();
    // Another hint may have been enabled in the meantime; its registration must survive this one's
    // going away.
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

// Runs two phases, hold and fade. Both can happen in one call: when the hold time ends, the fade
// takes its first step in the same frame.
void VoiceStatusHint::Update() {
    const float dt = engine::Time::DeltaTime();
    if (_visible && !_fadingOut) {
        _hideTimer -= dt;
        if (_hideTimer <= 0) {
            _fadingOut = true;
            _fadeTimer = _fadeDuration;
        }
    }
    if (_fadingOut) {
        _fadeTimer -= dt;
        // The opacity is the share of the fade still left: with a fade of 0.5 s and 0.3 s
        // remaining it is 0.6. A duration of zero or less skips the division and hides the text at
        // once.
        SetOpacity(_fadeDuration > 0 ? std::clamp(_fadeTimer / _fadeDuration, 0.0f, 1.0f) : 0.0f);
        if (_fadeTimer <= 0) {
            _fadingOut = false;
            _visible = false;
            SetOpacity(0.0f);
        }
    }
}

void VoiceStatusHint::Bind() {
    auto* m = VoiceChatManager::Instance();
    if (!m) {
        VoiceLog::Warn(Ctx, "VoiceChatManager.Instance is missing; the voice hint stays hidden.");
        return;
    }
    // Each subscription is stored as a callable that undoes it, so Unbind can treat events with
    // different argument types alike.
    auto on = [this](auto& event, auto handler) {
        removers_.push_back(event.Remover(event.Subscribe(handler)));
    };
    on(m->OnVoiceReady, [this] { HandleVoiceReady(); });
    on(m->OnVoiceStopped, [this] { HandleVoiceStopped(); });
    on(m->OnVoiceFailed, [this](VoiceTokenErrorKind k) { HandleVoiceFailed(k); });
    on(m->OnVoiceAvailabilityChanged, [this](VoiceAvailability a) { HandleVoiceAvailabilityChanged(a); });
    on(m->OnVoiceConnectionStateChanged, [this](VoiceConnectionState s) { HandleVoiceConnectionStateChanged(s); });
    on(m->OnUnexpectedDisconnect, [this] { HandleUnexpectedDisconnect(); });
    on(m->OnMicEnabled, [this](bool e) { HandleMicEnabled(e); });
    on(m->OnMicTrackPublished, [this] { HandleMicTrackPublished(); });
    on(m->OnRemoteAudioEnabledChanged, [this](bool e) { HandleRemoteAudioEnabledChanged(e); });
    on(m->OnRemoteSpeakingChanged, [this](bool s) { HandleRemoteSpeakingChanged(s); });
    // Kept only to compare addresses in Unbind; it is never dereferenced, so it may outlive the
    // manager.
    boundManager_ = m;
    _subscribed = true;
}

void VoiceStatusHint::Unbind() {
    // A manager destroyed since, or replaced by another, has no handlers of ours left to remove.
    if (_subscribed && VoiceChatManager::Instance() && VoiceChatManager::Instance() == boundManager_) {
        for (auto& remove : removers_) {
            remove();
        }
    }
    removers_.clear();
    boundManager_ = nullptr;
    _subscribed = false;
}

void VoiceStatusHint::HandleVoiceReady() { ShowToast(TextConnected); }
void VoiceStatusHint::HandleVoiceStopped() { ShowToast(TextDisconnected); }
// The kind of error is ignored: the player sees the same text for each failure.
void VoiceStatusHint::HandleVoiceFailed(VoiceTokenErrorKind) { ShowToast(TextError); }

// Unknown leaves the current toast alone. Available means that voice can start, so it announces
// connecting, not connected.
void VoiceStatusHint::HandleVoiceAvailabilityChanged(VoiceAvailability availability) {
    switch (availability) {
    case VoiceAvailability::Available: ShowToast(TextConnecting); break;
    case VoiceAvailability::UnavailableLocalDisabled: ShowToast(TextVoiceOff); break;
    case VoiceAvailability::UnavailableOpponentBot: ShowToast(TextOpponentDisabled); break;
    case VoiceAvailability::UnavailableGuest: ShowToast(TextGuest); break;
    case VoiceAvailability::Unknown: break;
    }
}

// Some states repeat the text of another event, such as Connected and OnVoiceReady. If both
// arrive, the second only restarts the display time.
void VoiceStatusHint::HandleVoiceConnectionStateChanged(VoiceConnectionState state) {
    switch (state) {
    case VoiceConnectionState::Disabled: ShowToast(TextDisabled); break;
    case VoiceConnectionState::Connecting: ShowToast(TextConnecting); break;
    case VoiceConnectionState::Connected: ShowToast(TextConnected); break;
    case VoiceConnectionState::Reconnecting: ShowToast(TextReconnecting); break;
    case VoiceConnectionState::Disconnected: ShowToast(TextDisconnected); break;
    case VoiceConnectionState::Failed: ShowToast(TextConnectFailed); break;
    }
}

// Announces a reconnect, where HandleVoiceStopped announces the end of voice.
void VoiceStatusHint::HandleUnexpectedDisconnect() { ShowToast(TextReconnecting); }
void VoiceStatusHint::HandleMicEnabled(bool enabled) { ShowToast(enabled ? TextMicOn : TextMicOff); }
void VoiceStatusHint::HandleMicTrackPublished() { ShowToast(TextMicReady); }
void VoiceStatusHint::HandleRemoteAudioEnabledChanged(bool enabled) {
    ShowToast(enabled ? TextOpponentOn : TextOpponentOff);
}
// Speaking changes show no toast, so they do not replace a text still being read.
void VoiceStatusHint::HandleRemoteSpeakingChanged(bool) {}

} // namespace Morvix::MorvixApp::Network::Voice
