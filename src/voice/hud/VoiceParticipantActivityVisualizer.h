#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <string>
#include <vector>

namespace Morvix::MorvixApp::Network::Voice {

class VoiceChatManager;

// Makes one player's avatar glow and swell while that player speaks in the voice room. The HUD puts it on the
// opponent's avatar and names the player with SetParticipantIdentity.
class VoiceParticipantActivityVisualizer final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::RectTransform> _scaleTarget;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Image> _intensityFill;
    float _riseSpeed = 12.0f;
    float _fallSpeed = 4.0f;
    float _noiseGate = 0.08f;
    engine::Vector3 _minScale{0.9f, 0.9f, 1.0f};
    engine::Vector3 _maxScale{1.15f, 1.15f, 1.0f};
    float _scaleRiseSpeed = 10.0f;
    float _scaleFallSpeed = 6.0f;

    // Decorates `avatar`: a glow image over it (the opacity and fill) and the avatar's own swell.
    static VoiceParticipantActivityVisualizer* Attach(engine::GameObject& avatar, engine::Image* glow,
                                                      const std::string& userId);

    const std::string& ParticipantIdentity() const { return _participantIdentity; }
    void SetParticipantIdentity(const std::string& participantIdentity);
    void HandleParticipantVoiceActivityChanged(const std::string& participantIdentity, bool speaking,
                                               float normalizedLevel);
    void HandleVoiceStopped();

    float Visual() const { return _visual; }
    engine::Vector3 CurrentScale() const { return _currentScale; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ResetVisual();

    std::string _participantIdentity;
    engine::Vector3 _currentScale{1.0f, 1.0f, 1.0f};
    float _scaleLevelTarget = 0;
    float _scaleLevelVisual = 0;
    VoiceChatManager* _voice = nullptr;
    float _target = 0;
    float _visual = 0;
    std::vector<std::function<void()>> removers_;
};

} // namespace Morvix::MorvixApp::Network::Voice
