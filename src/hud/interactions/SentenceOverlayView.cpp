/*
 * Shows a sentence in a bubble that fades in, holds and fades out through one tween sequence. Show
 * replaces a running sequence, and both the end of the sequence and Hide leave the object inactive
 * with alpha 0.
 */
#include "hud/interactions/SentenceOverlayView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace hud {

// Fills in references left unassigned. The text must be found first, because the background falls
// back to the text's parent.
void SentenceOverlayView::Awake() {
    if (!sentenceText) {
        sentenceText = GetComponentInChildren<engine::Text>(true);
    }
    if (!canvasGroup) {
        canvasGroup = GetComponent<engine::CanvasGroup>();
    }
    if (!backgroundRect && sentenceText) {
        if (engine::Transform* parent = sentenceText->GetTransform()->Parent()) {
            backgroundRect = engine::RectTransform::Of(parent);
        }
    }
    if (engine::CanvasGroup* g = canvasGroup.Get()) {
        g->alpha = 0;
    }
    GetGameObject()->SetActive(false);
}

void SentenceOverlayView::OnDestroy() { Kill(); }

// Killing before the reset stops the old tweens from writing alpha into a bubble that is being
// reused or destroyed.
void SentenceOverlayView::Kill() {
    if (_activeSequence) {
        _activeSequence->Kill();
        _activeSequence.reset();
    }
}

void SentenceOverlayView::Show(const std::string& text) {
    engine::CanvasGroup* group = canvasGroup.Get();
    engine::Text* label = sentenceText.Get();
    if (group == nullptr || label == nullptr) {
        engine::Log::Warning("[SentenceOverlayView] canvasGroup or sentenceText is not assigned.");
        return;
    }
    Kill();
    label->SetText(text);
    // The layout must be rebuilt for the new text before its preferred height is read below.
    label->ForceMeshUpdate();
    if (engine::RectTransform* bg = backgroundRect.Get()) {
        // With the default padding of 20 and minimum of 60, a text height of 30 gives 50 and is
        // raised to 60, while 70 gives 90. The width is kept.
        const float height = std::max(minHeight, label->PreferredHeight() + verticalPadding);
        bg->SetSizeDelta({bg->SizeDelta().x, height});
    }
    // Set before activation, so the bubble does not appear at full strength for a moment.
    group->alpha = 0;
    GetGameObject()->SetActive(true);
    engine::Ref<engine::CanvasGroup> g = group;
    // The tween callbacks hold a checked reference to the group, so a step after its destruction
    // does nothing.
    auto alpha = [g](float to, float d) {
        return engine::Tweens::To([g] { return g ? g->alpha : 0.0f; },
                                  [g](const float& a) {
                                      if (g) {
                                          g->alpha = a;
                                      }
                                  },
                                  to, d);
    };
    engine::Ref<SentenceOverlayView> self(this);
    _activeSequence = engine::Tweens::MakeSequence();
    _activeSequence->SetTarget(this);
    // With the default durations this takes 0.3 + 3.5 + 0.4 = 4.2 seconds.
    _activeSequence->Append(alpha(1.0f, fadeInDuration))
        ->AppendInterval(holdDuration)
        ->Append(alpha(0.0f, fadeOutDuration))
        ->OnComplete([self] {
            if (SentenceOverlayView* v = self.Get()) {
                if (engine::CanvasGroup* cg = v->canvasGroup.Get()) {
                    cg->alpha = 0;
                }
                v->GetGameObject()->SetActive(false);
            }
        });
}

void SentenceOverlayView::Hide() {
    Kill();
    if (engine::CanvasGroup* g = canvasGroup.Get()) {
        g->alpha = 0;
    }
    GetGameObject()->SetActive(false);
}

} // namespace hud
