#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/task/Routine.h"

namespace engine {
class CanvasGroup;
class RectTransform;
} // namespace engine

namespace RedesignScripts::EffectManager {

// The floating label inside an announcement effect: fades in, stays, fades out and destroys itself, drifting by
// `movePerSecond` meanwhile.
class EffectUIAnnouncer : public engine::Cloneable<EffectUIAnnouncer> {
public:
    float fadeDuration = 0.5f;
    float visibleDuration = 2.0f;
    engine::Vector2 movePerSecond{0, 0};

    engine::CanvasGroup* Group() const { return canvasGroup.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Routine Show();
    engine::Routine Fade(float from, float to, float duration);

    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::RectTransform> rectTransform;
};

} // namespace RedesignScripts::EffectManager
