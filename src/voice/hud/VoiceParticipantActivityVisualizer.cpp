/*
 * Turns one participant's voice activity into a glow and a swelling avatar. Events from the voice
 * chat manager are filtered by identity and set two targets, one for the glow and one for the
 * scale; Update then moves the shown values towards them. The rest scale is read from the
 * transform on enable, and ResetVisual restores it whenever the component is disabled, voice stops
 * or the identity changes.
 */
#include "voice/hud/VoiceParticipantActivityVisualizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "voice/VoiceChatManager.h"

#include <algorithm>
#include <cmath>

namespace Morvix::MorvixApp::Network::Voice {
namespace {
// Clamps to the target inside the last step, so the value settles instead of swinging around it.
float MoveTowards(float current, float target, float step) {
    if (std::abs(target - current) <= step) {
        return target;
    }
    return current + (target > current ? step : -step);
}
} // namespace

VoiceParticipantActivityVisualizer* VoiceParticipantActivityVisualizer::Attach(engine::GameObject& avatar,
                                                                              engine::Image* glow,
                                                                              const std::string& userId) {
    const bool wasActive = avatar.ActiveSelf();
    // The avatar is inactive while the component is added so that OnEnable waits until _root is
    // set; it needs _root to find the transform to scale. An avatar that was inactive before stays
    // so, and OnEnable then comes later.
    avatar.SetActive(false);
    auto* v = avatar.AddComponent<VoiceParticipantActivityVisualizer>();
    v->_root = &avatar;
    v->_intensityFill = glow;
    // Without a glow image the avatar still swells; there is just no opacity or fill to drive.
    if (glow) {
        v->_canvasGroup = glow->GetGameObject()->GetOrAddComponent<engine::CanvasGroup>();
    }
    avatar.SetActive(wasActive);
    v->SetParticipantIdentity(userId);
    return v;
}

void VoiceParticipantActivityVisualizer::SetParticipantIdentity(const std::string& participantIdentity) {
    _participantIdentity = participantIdentity;
    // Clears the level left by the previous participant, which no later event would lower once the
    // identity differs.
    ResetVisual();
}

void VoiceParticipantActivityVisualizer::OnEnable() {
    _voice = VoiceChatManager::Instance();
    if (!_scaleTarget && _root) {
        _scaleTarget = dynamic_cast<engine::RectTransform*>(_root->GetTransform());
    }
    if (auto* t = _scaleTarget.Get()) {
        // Taken afresh on enable. This relies on OnDisable putting the transform back to rest;
        // otherwise a swollen scale would become the new rest size.
        _minScale = t->LocalScale();
    }
    if (_voice) {
        auto activity = _voice->OnRemoteParticipantVoiceActivityChanged.Subscribe(
            [this](const std::string& id, bool speaking, float level) {
                HandleParticipantVoiceActivityChanged(id, speaking, level);
            });
        auto stopped = _voice->OnVoiceStopped.Subscribe([this] { HandleVoiceStopped(); });
        removers_ = {_voice->OnRemoteParticipantVoiceActivityChanged.Remover(activity),
                     _voice->OnVoiceStopped.Remover(stopped)};
    }
    ResetVisual();
}

void VoiceParticipantActivityVisualizer::OnDisable() {
    // The removers reach into the manager, so they run just while that same manager is the current
    // instance. The list is cleared either way.
    if (_voice && VoiceChatManager::Instance() == _voice) {
        for (auto& remove : removers_) {
            remove();
        }
    }
    removers_.clear();
    _voice = nullptr;
    ResetVisual();
}

void VoiceParticipantActivityVisualizer::HandleParticipantVoiceActivityChanged(const std::string& participantIdentity,
                                                                              bool speaking, float normalizedLevel) {
    // An empty identity matches nobody, so the avatar stays at rest until a participant is named.
    if (_participantIdentity.empty() || participantIdentity != _participantIdentity) {
        return;
    }
    if (speaking) {
        _target = std::clamp(normalizedLevel, 0.0f, 1.0f);
        // The rest scale is added to twice the level, and Update clamps the result to 1. With a
        // rest scale of 0.9 a level of 0.3 gives 1.5, which means a full swell.
        _scaleLevelTarget = 2.0f * normalizedLevel + _minScale.x;
    } else {
        _target = 0;
        _scaleLevelTarget = 0;
    }
}

void VoiceParticipantActivityVisualizer::HandleVoiceStopped() { ResetVisual(); }

void VoiceParticipantActivityVisualizer::Update() {
    const float dt = engine::Time::DeltaTime();
    // One gate for glow and swell: a murmur under it leaves the avatar at rest, not dark but swollen.
    const bool open = _target >= _noiseGate;
    const float gated = open ? _target : 0.0f;
    const float scaleAim = open ? _scaleLevelTarget : 0.0f;
    const float rate = gated > _visual ? _riseSpeed : _fallSpeed;
    _visual = MoveTowards(_visual, gated, rate * dt);
    // The rate is picked before the level moves and is used again below for the scale itself.
    const float scaleRate = scaleAim > _scaleLevelVisual ? _scaleRiseSpeed : _scaleFallSpeed;
    _scaleLevelVisual = MoveTowards(_scaleLevelVisual, scaleAim, scaleRate * dt);
    float t = std::clamp(_scaleLevelVisual, 0.0f, 1.0f);
    // Smoothstep: the swell starts and ends gently. A level of 0.25 becomes 0.15625, while 0, 0.5
    // and 1 stay as they are.
    t = t * t * (3.0f - 2.0f * t);
    const engine::Vector3 desired{_minScale.x + (_maxScale.x - _minScale.x) * t,
                                  _minScale.y + (_maxScale.y - _minScale.y) * t,
                                  _minScale.z + (_maxScale.z - _minScale.z) * t};
    // A second easing that covers a share of the remaining gap: at rate 10 and a frame of 0.016 s,
    // 16 percent. The clamp keeps a long frame from shooting past the desired scale.
    const float f = std::clamp(scaleRate * dt, 0.0f, 1.0f);
    _currentScale = engine::Vector3{_currentScale.x + (desired.x - _currentScale.x) * f,
                                    _currentScale.y + (desired.y - _currentScale.y) * f,
                                    _currentScale.z + (desired.z - _currentScale.z) * f};
    if (auto* s = _scaleTarget.Get()) {
        s->SetLocalScale(_currentScale);
    }
    if (auto* g = _canvasGroup.Get()) {
        g->alpha = _visual;
    }
    if (auto* fill = _intensityFill.Get()) {
        fill->fillAmount = _visual;
    }
}

// Snaps to rest without easing. The private values are cleared along with the visible ones, so the
// next Update does not resume an old swell.
void VoiceParticipantActivityVisualizer::ResetVisual() {
    _currentScale = _minScale;
    _target = _visual = _scaleLevelTarget = _scaleLevelVisual = 0;
    if (auto* s = _scaleTarget.Get()) {
        s->SetLocalScale(_minScale);
    }
    if (auto* g = _canvasGroup.Get()) {
        g->alpha = 0;
    }
    if (auto* fill = _intensityFill.Get()) {
        fill->fillAmount = 0;
    }
}

} // namespace Morvix::MorvixApp::Network::Voice
