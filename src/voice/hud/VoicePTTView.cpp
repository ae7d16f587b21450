/*
 * Runs the voice strip of the HUD: taps become requests to the voice chat manager, and the
 * manager's events come back as labels, sprites, opacity and the speaking bar. Enabling subscribes
 * to the manager first and then draws the strip from its present state; disabling takes the
 * handlers off again. Microphone requests are asynchronous, so FollowRequest compares the outcome
 * with the wish and corrects the display when they differ. Speaking events just set a target
 * level, which Update eases the bar towards frame by frame.
 */
#include "voice/hud/VoicePTTView.h"

#include "base/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixSocket.h"
#include "voice/VoiceChatManager.h"
#include "voice/VoiceLog.h"
#include "voice/hud/VoiceStatusHint.h"

#include <algorithm>

namespace Morvix::MorvixApp::Network::Voice {
namespace {
constexpr std::string_view Ctx = "VoicePTTView";

// HintNoVoice also stands in for an empty reason passed to ShowHint.
constexpr const char* HintNoVoice = "ویس وجود ندارد";
constexpr const char* HintVoiceOff = "ویس خاموش";
constexpr const char* HintMicRefused = "میکروفون روشن نشد";
constexpr const char* LabelMicOn = "Mic ON";
constexpr const char* LabelMicOff = "Mic Off";
constexpr const char* LabelOpponentOn = "Opponent ON";
constexpr const char* LabelOpponentMuted = "Opponent Muted";

std::string OnOff(bool on) { return on ? "ON" : "off"; }

// A button of a strip made from the template has no target graphic before its own Awake, which comes after this
// view's first enable: its picture is then the image on its object.
engine::Image* ButtonImage(engine::Button& b) {
    if (auto* image = dynamic_cast<engine::Image*>(b.targetGraphic.Get())) {
        return image;
    }
    return b.GetGameObject()->GetComponent<engine::Image>();
}

// Lands exactly on the target once it is within one step, so the value neither overshoots nor
// jitters: 0.48 towards 0.5 with a step of 0.16 gives 0.5, not 0.64.
float MoveTowards(float current, float target, float step) {
    if (std::abs(target - current) <= step) {
        return target;
    }
    return current + (target > current ? step : -step);
}

// Lets a request that yields a bool go through FollowRequest, which takes a Task<void>. The bool
// can be dropped because the outcome is read from the manager afterwards; an exception still
// passes through the await.
engine::Task<void> Discard(engine::Task<bool> task) { (void)co_await task; }

// Waits for a microphone request and puts the strip on what the room really did.
engine::Task<void> FollowRequest(engine::Ref<VoicePTTView> view, engine::Task<void> request, bool wanted,
                                 std::function<void(VoicePTTView&, bool now)> settle) {
    // Declared outside the try block so that the message survives the handler and can be added to
    // the warning below.
    std::string failure;
    try {
        co_await request;
    } catch (const engine::OperationCanceledException&) {
        // A cancelled request is no refusal: the strip stays as it is and no hint appears.
        co_return;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Looked up after the await, since the view or the manager may have gone while the request was
    // pending. For the same reason the coroutine holds a Ref instead of a plain pointer.
    auto* v = view.Get();
    auto* manager = VoiceChatManager::Instance();
    if (!v) {
        co_return;
    }
    // A missing manager counts as microphone off, so a request to switch off is then taken as
    // fulfilled.
    const bool now = manager && manager->IsMicEnabled();
    // The state decides, not the exception: if the request threw but the microphone ended up as
    // wanted, nothing is redrawn or logged here.
    if (now == wanted) {
        co_return;
    }
    VoiceLog::Warn(Ctx, "Mic request for " + OnOff(wanted) + " not confirmed; mic is " + OnOff(now) + "." +
                            (failure.empty() ? "" : " " + failure));
    settle(*v, now);
    // The hint is for a microphone that would not turn on. A failed switch-off just puts the real
    // state back on the strip.
    if (wanted) {
        VoiceStatusHint::Show(HintMicRefused);
    }
}
} // namespace

// The defaults make the view usable without any wiring: voice interactions go to the match socket
// without being awaited, and the social-action mark is an empty function, because calling an unset
// std::function would throw.
VoicePTTView::VoicePTTView()
    : sendVoiceInteract([](const std::string& item, InteractCallback done) {
          ::MorvixSocket::Instance().SendVoiceInteract(item, std::move(done)).Forget();
      }),
      notifySocialActionUsed([] {}) {}

// Binding comes first, and the drawing that follows fills in for events sent while the view was
// disabled.
void VoicePTTView::OnEnable() {
    Bind();
    if (auto* b = _micToggleButton.Get()) {
        micClick_ = b->onClick.AddListener([this] { HandleMicToggleClicked(); });
        b->GetGameObject()->SetActive(true);
    }
    if (auto* b = _remoteAudioToggleButton.Get()) {
        remoteClick_ = b->onClick.AddListener([this] { HandleRemoteAudioToggleClicked(); });
        b->GetGameObject()->SetActive(true);
    }
    auto* m = VoiceChatManager::Instance();
    const bool ready = m && m->IsVoiceActive();
    SetInteractable(ready && VoiceChatManager::CanUseVoiceChatMic());
    _openMicOn = false;
    SetMicVisual(false);
    SetRemoteVisual(ready);
    ResetSpeakingBar();
    // This comes after the general setup because it must override the opacity set above. The
    // reason falls back to HintVoiceOff here, so ShowHint's own fallback is not reached.
    if (!VoiceChatManager::IsVoiceChatEnabled()) {
        VoiceLog::Info(Ctx, "Voice chat is disabled for this store/user; controls shown as non-interactable.");
        SetInteractable(false);
        const std::string reason = m ? m->InactivityReason() : std::string();
        ShowHint(reason.empty() ? HintVoiceOff : reason);
        // Showing the controls is no social action: only a tap marks one.
    }
}

// The ids saved by OnEnable are needed to take off exactly those click listeners; left in place,
// they would make one click toggle twice after the next enable.
void VoicePTTView::OnDisable() {
    if (auto* b = _micToggleButton.Get()) {
        b->onClick.RemoveListener(micClick_);
    }
    if (auto* b = _remoteAudioToggleButton.Get()) {
        b->onClick.RemoveListener(remoteClick_);
    }
    Unbind();
}

// Does nothing if OnDisable has already unbound, as Unbind returns early once _subscribed is
// false.
void VoicePTTView::OnDestroy() { Unbind(); }

// The handlers capture this, so they must be removed before the view is destroyed. Without a
// manager nothing is subscribed, and the next attempt comes with the next enable.
void VoicePTTView::Bind() {
    auto* m = VoiceChatManager::Instance();
    if (!m) {
        VoiceLog::Warn(Ctx, "VoiceChatManager.Instance is missing at enable; the voice controls stay disabled.");
        return;
    }
    // Subscribes a handler and keeps a closure that undoes it. The events have different
    // signatures, but their removers share one type and fit in a single list.
    auto on = [this](auto& event, auto handler) { removers_.push_back(event.Remover(event.Subscribe(handler))); };
    on(m->OnVoiceReady, [this] { HandleVoiceReady(); });
    on(m->OnVoiceStopped, [this] { HandleVoiceStopped(); });
    on(m->OnVoiceFailed, [this](VoiceTokenErrorKind k) { HandleVoiceFailed(k); });
    on(m->OnVoiceAvailabilityChanged, [this](VoiceAvailability a) { HandleVoiceAvailabilityChanged(a); });
    on(m->OnRemoteAudioEnabledChanged, [this](bool e) { HandleRemoteAudioEnabledChanged(e); });
    on(m->OnRemoteSpeakingChanged, [this](bool s) { HandleRemoteSpeakingChanged(s); });
    on(m->OnRemoteParticipantVoiceActivityChanged, [this](const std::string& id, bool s, float level) {
        HandleRemoteParticipantVoiceActivityChanged(id, s, level);
    });
    on(m->OnMicTrackPublished, [this] { HandleMicTrackPublished(); });
    on(m->OnMicEnabled, [this](bool e) { HandleMicEnabled(e); });
    on(m->OnVoiceConnectionStateChanged, [this](VoiceConnectionState s) { HandleVoiceConnectionStateChanged(s); });
    on(m->OnUnexpectedDisconnect, [this] { HandleUnexpectedDisconnect(); });
    // Kept for comparison in Unbind and never dereferenced, which is why an untyped pointer is
    // enough.
    boundManager_ = m;
    _subscribed = true;
}

void VoicePTTView::Unbind() {
    if (!_subscribed) {
        return;
    }
    // A manager destroyed since, or replaced by another, has no handlers of ours left to remove.
    if (VoiceChatManager::Instance() && VoiceChatManager::Instance() == boundManager_) {
        for (auto& remove : removers_) {
            remove();
        }
    }
    // The removers are dropped even when they were not run, so that a later Bind starts with an
    // empty list.
    removers_.clear();
    boundManager_ = nullptr;
    _subscribed = false;
}

void VoicePTTView::ShowHint(const std::string& reason) { VoiceStatusHint::Show(reason.empty() ? HintNoVoice : reason); }

void VoicePTTView::HandleOpenMicTap() {
    auto* m = VoiceChatManager::Instance();
    if (!m) {
        ShowHint(HintNoVoice);
    } else if (m->IsVoiceActive()) {
        // Asked from the room's state, and shown only once the room confirms: a refused switch cannot invert it.
        const bool wanted = !m->IsMicEnabled();
        // Nothing is drawn at this point. A confirmed switch reaches the strip through
        // HandleMicEnabled; the callback runs if the microphone did not end up as wanted.
        FollowRequest(engine::Ref<VoicePTTView>(this), m->SetMicEnabledAsync(wanted), wanted,
                      [](VoicePTTView& v, bool now) {
                          v._openMicOn = now;
                          v.SetMicVisual(now);
                      })
            .Forget();
        VoiceLog::Info(Ctx, "Open Mic toggled: mic " + OnOff(wanted) + " (async).");
    } else {
        ShowHint(m->InactivityReason());
    }
    // Reached on all three paths, so a tap that merely produced a hint counts as a social action
    // too.
    notifySocialActionUsed();
}

void VoicePTTView::HandleMicToggleClicked() {
    auto* m = VoiceChatManager::Instance();
    if (!m) {
        ShowHint(HintNoVoice);
    } else if (m->IsVoiceActive()) {
        // Read before the toggle starts, because the manager's answer may change once the request
        // is under way.
        const bool was = m->IsMicEnabled();
        auto request = Discard(m->ToggleMicAsync());
        // Unlike the open-mic tap, the button shows the wished state at once. With the microphone
        // off, a click draws "Mic ON"; if it is still off when the request ends, the callback
        // returns to "Mic Off" and the refusal hint appears.
        _openMicOn = !was;
        SetMicVisual(!was);
        FollowRequest(engine::Ref<VoicePTTView>(this), std::move(request), !was,
                      [](VoicePTTView& v, bool now) {
                          v._openMicOn = now;
                          v.SetMicVisual(now);
                      })
            .Forget();
        VoiceLog::Info(Ctx, "Mic toggle button clicked; mic " + OnOff(!was) + " (async).");
    } else {
        ShowHint(m->InactivityReason());
    }
    notifySocialActionUsed();
}

void VoicePTTView::HandleRemoteAudioToggleClicked() {
    auto* m = VoiceChatManager::Instance();
    if (!m) {
        ShowHint(HintNoVoice);
    } else if (m->IsVoiceActive()) {
        // Opponent playback switches synchronously, so the returned state can be drawn straight
        // away with no request to follow.
        const bool enabled = m->ToggleRemoteAudio();
        SetRemoteVisual(enabled);
        VoiceLog::Info(Ctx, std::string("Opponent playback toggle button clicked; audio ") + (enabled ? "ON" : "muted") +
                                ".");
    } else {
        ShowHint(m->InactivityReason());
    }
    notifySocialActionUsed();
}

// Common end state for stopped, failed and unavailable voice. The bar is emptied at once, since no
// further speaking event can be counted on to lower it.
void VoicePTTView::ShowUnusable() {
    SetInteractable(false);
    _openMicOn = false;
    SetMicVisual(false);
    SetRemoteVisual(false);
    ResetSpeakingBar();
}

void VoicePTTView::HandleVoiceReady() {
    for (auto* b : {_micToggleButton.Get(), _remoteAudioToggleButton.Get()}) {
        if (b) {
            b->GetGameObject()->SetActive(true);
        }
    }
    SetInteractable(VoiceChatManager::CanUseVoiceChatMic());
    _openMicOn = false;
    SetMicVisual(false);
    SetRemoteVisual(true);
    VoiceLog::Info(Ctx, "Voice ready; input enabled.");
}

void VoicePTTView::HandleVoiceStopped() {
    ShowUnusable();
    VoiceLog::Info(Ctx, "Voice stopped; input disabled.");
}

void VoicePTTView::HandleVoiceFailed(VoiceTokenErrorKind kind) {
    ShowUnusable();
    VoiceLog::Warn(Ctx, base::Format("Voice failed ({0}); input disabled.", NameOf(kind)));
}

void VoicePTTView::HandleVoiceAvailabilityChanged(VoiceAvailability availability) {
    // Becoming available is not enough to use the controls; HandleVoiceReady or the Connected
    // state brings them back.
    if (availability == VoiceAvailability::Available) {
        return;
    }
    ShowUnusable();
    VoiceLog::Info(Ctx, base::Format("Voice unavailable ({0}); input disabled.", NameOf(availability)));
}

// Takes the manager's word over whatever a click drew earlier. An interaction is sent when the
// microphone turns on, not when it turns off, and an empty item id suppresses it.
void VoicePTTView::HandleMicEnabled(bool enabled) {
    _openMicOn = enabled;
    SetMicVisual(enabled);
    VoiceLog::Info(Ctx, "Mic enabled confirmed: " + OnOff(enabled) + ".");
    if (enabled && !_voiceChatItemId.empty()) {
        SendVoiceInteraction();
    }
}

void VoicePTTView::SendVoiceInteraction() {
    // The callback captures its own copy of the id and not the view, so it may run after the view
    // is gone. A null acknowledgement is logged as a failure.
    const std::string item = _voiceChatItemId;
    sendVoiceInteract(item, [item](const InteractAcknowledgement* ack) {
        if (ack && ack->ack) {
            VoiceLog::Info(Ctx, "Voice chat INTERACT ack received for " + item + ".");
        } else {
            VoiceLog::Warn(Ctx, "Voice chat INTERACT failed or returned no ack for " + item + ".");
        }
    });
}

void VoicePTTView::HandleMicTrackPublished() { VoiceLog::Info(Ctx, "Mic track published to room."); }

// Changes opacity alone: the microphone flag and labels keep their values through a reconnect.
// States not listed leave the strip untouched.
void VoicePTTView::HandleVoiceConnectionStateChanged(VoiceConnectionState state) {
    switch (state) {
    case VoiceConnectionState::Connected:
        SetInteractable(VoiceChatManager::CanUseVoiceChatMic());
        VoiceLog::Info(Ctx, "Voice connected; controls re-enabled.");
        break;
    case VoiceConnectionState::Failed:
        SetInteractable(false);
        VoiceLog::Info(Ctx, "Voice connection failed; controls disabled.");
        break;
    case VoiceConnectionState::Reconnecting:
        SetInteractable(false);
        VoiceLog::Info(Ctx, "Voice reconnecting; controls temporarily disabled.");
        break;
    default: break;
    }
}

// Just logs; the dimming comes from the Reconnecting state.
void VoicePTTView::HandleUnexpectedDisconnect() {
    VoiceLog::Info(Ctx, "Unexpected voice disconnect; automatic reconnection started.");
}

void VoicePTTView::HandleRemoteAudioEnabledChanged(bool enabled) {
    SetRemoteVisual(enabled);
    VoiceLog::Info(Ctx, base::Format("Opponent playback enabled changed to {0}.", enabled));
}

// Coarse fallback for the per-participant levels. With no level known, speaking means a full bar
// of 1.0; with levels present, the loudest one stays in force. Silence clears them all.
void VoicePTTView::HandleRemoteSpeakingChanged(bool speaking) {
    if (speaking) {
        if (_remoteParticipantLevels.empty()) {
            _remoteSpeakingTarget = 1.0f;
        }
        return;
    }
    _remoteParticipantLevels.clear();
    _remoteSpeakingTarget = 0;
}

// The bar follows the loudest speaker. With levels 0.3 and 0.7 the target is 0.7; when the louder
// one stops it falls to 0.3, and with nobody left to 0. An empty identity is ignored.
void VoicePTTView::HandleRemoteParticipantVoiceActivityChanged(const std::string& participantIdentity, bool speaking,
                                                               float normalizedLevel) {
    if (participantIdentity.empty()) {
        return;
    }
    if (speaking) {
        _remoteParticipantLevels[participantIdentity] = std::clamp(normalizedLevel, 0.0f, 1.0f);
    } else {
        _remoteParticipantLevels.erase(participantIdentity);
    }
    float loudest = 0;
    for (const auto& [_, level] : _remoteParticipantLevels) {
        loudest = std::max(loudest, level);
    }
    _remoteSpeakingTarget = loudest;
}

// Sets opacity and nothing else, so clicks are not blocked here. The click handlers check the
// voice state themselves and answer with a hint when voice is inactive.
void VoicePTTView::SetInteractable(bool usable) {
    const float alpha = usable ? _enabledAlpha : _disabledAlpha;
    for (auto* b : {_micToggleButton.Get(), _remoteAudioToggleButton.Get()}) {
        if (b) {
            if (auto* g = b->targetGraphic.Get()) {
                g->color.a = alpha;
            }
        }
    }
}

void VoicePTTView::SetMicVisual(bool on) {
    if (auto* label = _micToggleLabel.Get()) {
        label->SetText(on ? LabelMicOn : LabelMicOff);
    }
    if (auto* b = _micToggleButton.Get()) {
        auto* image = ButtonImage(*b);
        const auto& sprite = on ? _micOnSprite : _micOffSprite;
        // Without a sprite for the new state the old picture stays, while the label has already
        // changed.
        if (image && sprite) {
            image->sprite = sprite;
        }
    }
}

void VoicePTTView::SetRemoteVisual(bool on) {
    if (auto* label = _remoteAudioToggleLabel.Get()) {
        label->SetText(on ? LabelOpponentOn : LabelOpponentMuted);
    }
    if (auto* b = _remoteAudioToggleButton.Get()) {
        auto* image = ButtonImage(*b);
        const auto& sprite = on ? _remoteAudioOnSprite : _remoteAudioMutedSprite;
        if (image && sprite) {
            image->sprite = sprite;
        }
    }
}

// Target and shown value are both zeroed and applied immediately, so the bar vanishes without the
// fade that Update would give it.
void VoicePTTView::ResetSpeakingBar() {
    _remoteParticipantLevels.clear();
    _remoteSpeakingTarget = 0;
    _remoteSpeakingVisual = 0;
    ApplyBar();
}

void VoicePTTView::ApplyBar() {
    if (auto* group = _remoteSpeakingCanvasGroup.Get()) {
        group->alpha = _remoteSpeakingVisual;
    }
    if (auto* fill = _remoteSpeakingIntensityFill.Get()) {
        fill->fillAmount = _remoteSpeakingVisual;
    }
}

// Levels below the gate count as silence: with the default 0.08, a level of 0.05 aims at 0 while
// 0.08 passes. Speeds are per second. At a rise speed of 10 and a frame of 0.016 s the step is
// 0.16, so a target of 0.5 is reached as 0.16, 0.32, 0.48, 0.5; falling at speed 4 takes steps of
// 0.064.
void VoicePTTView::Update() {
    const float dt = engine::Time::DeltaTime();
    const float gated = _remoteSpeakingTarget >= _remoteSpeakingNoiseGate ? _remoteSpeakingTarget : 0.0f;
    const float rate = _remoteSpeakingVisual < gated ? _remoteSpeakingRiseSpeed : _remoteSpeakingFallSpeed;
    _remoteSpeakingVisual = MoveTowards(_remoteSpeakingVisual, gated, rate * dt);
    ApplyBar();
}

} // namespace Morvix::MorvixApp::Network::Voice
