/*
 * Runs the label's life as one routine started on enable, while Update moves it independently each
 * frame. Awake has to run first, as it finds the canvas group that the fades write to.
 */
#include "foundation/effects/EffectUIAnnouncer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace RedesignScripts::EffectManager {

void EffectUIAnnouncer::Awake() {
    canvasGroup = GetGameObject()->GetOrAddComponent<engine::CanvasGroup>();
    rectTransform = dynamic_cast<engine::RectTransform*>(GetTransform());
    canvasGroup->alpha = 0;
}

void EffectUIAnnouncer::OnEnable() { StartRoutine(Show()); }

engine::Routine EffectUIAnnouncer::Show() {
    co_await Fade(0, 1, fadeDuration);
    co_await engine::WaitForSeconds(visibleDuration);
    co_await Fade(1, 0, fadeDuration);
    engine::Object::Destroy(GetGameObject());
}

engine::Routine EffectUIAnnouncer::Fade(float from, float to, float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += engine::Time::DeltaTime();
        if (engine::CanvasGroup* g = canvasGroup.Get()) {
            // Halfway through a fade from 1 to 0 this gives 0.5; the clamp stops a long last frame
            // from overshooting.
            g->alpha = from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f);
        }
        co_await engine::WaitNextFrame();
    }
    // Sets the exact end value. A duration of 0 skips the loop, and so the division, and lands
    // here directly.
    if (engine::CanvasGroup* g = canvasGroup.Get()) {
        g->alpha = to;
    }
}

void EffectUIAnnouncer::Update() {
    // Compares the squared length, so speeds below 0.00001 count as standing still.
    if (movePerSecond.SqrMagnitude() >= 1e-10f) {
        if (engine::RectTransform* rt = rectTransform.Get()) {
            rt->SetAnchoredPosition(rt->AnchoredPosition() + movePerSecond * engine::Time::DeltaTime());
        }
    }
}

} // namespace RedesignScripts::EffectManager
