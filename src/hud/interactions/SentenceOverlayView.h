#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

#include <string>

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
} // namespace engine

namespace hud {

// A player's speech bubble: fades in with the sentence, holds, fades out by itself.
class SentenceOverlayView final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> sentenceText;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::RectTransform> backgroundRect;
    float verticalPadding = 20;
    float minHeight = 60;
    float fadeInDuration = 0.3f;
    float holdDuration = 3.5f;
    float fadeOutDuration = 0.4f;

    void Show(const std::string& text);
    void Hide();
    bool Showing() const { return _activeSequence && _activeSequence->IsActive(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Kill();
    engine::SequencePtr _activeSequence;
};

} // namespace hud
