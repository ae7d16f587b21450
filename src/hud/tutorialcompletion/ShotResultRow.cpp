/*
 * Draws one shot's row in two stages. SetData and SetLocked both go through Prepare, which writes
 * the texts, empties the bar and dims the four segments; RevealMedal later fills the bar and
 * lights the one segment that belongs to the medal. Prepare has to come first, because the reveal
 * animates away from that dimmed state.
 */
#include "hud/tutorialcompletion/ShotResultRow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace hud {

// The values fit the 0 to 3 range that Prepare gives the slider; a skipped shot leaves the bar at
// 0 although its segment lights up.
float ShotResultRow::MedalToSliderValue(Medal medal) {
    switch (medal) {
    case Medal::Gold: return 3.0f;
    case Medal::Silver: return 2.0f;
    case Medal::Bronze: return 1.0f;
    default: return 0.0f;
    }
}

engine::Image* ShotResultRow::Segment(Medal medal) const {
    switch (medal) {
    case Medal::Gold: return goldSegment.Get();
    case Medal::Silver: return silverSegment.Get();
    case Medal::Bronze: return bronzeSegment.Get();
    case Medal::Skipped: return skippedSegment.Get();
    }
    // Reached by a medal without a segment; RevealMedal then animates the slider alone.
    return nullptr;
}

void ShotResultRow::SetData(const TutorialShotResult& result) { Prepare(result.ShotName, false, {}); }

void ShotResultRow::SetLocked(const std::string& shotName, const std::string& status) {
    Prepare(shotName, true, status);
}

void ShotResultRow::Prepare(const std::string& name, bool locked, const std::string& status) {
    if (shotNameText) {
        shotNameText->SetText(name);
    }
    if (lockIcon) {
        lockIcon->SetActive(locked);
    }
    if (statusText) {
        statusText->GetGameObject()->SetActive(locked);
        if (locked) {
            statusText->SetText(status);
        }
    }
    if (progressSlider) {
        progressSlider->SetMaxValue(3.0f);
        progressSlider->SetMinValue(0.0f);
        progressSlider->SetWholeNumbers(true);
        // Resets the bar without calling its listeners, since this is no change of value to
        // report.
        progressSlider->SetValueWithoutNotify(0.0f);
    }
    for (engine::Image* s : {bronzeSegment.Get(), silverSegment.Get(), goldSegment.Get(), skippedSegment.Get()}) {
        Dim(s);
    }
}

void ShotResultRow::Dim(engine::Image* segment) {
    if (segment == nullptr) {
        return;
    }
    // Colour, scale and alpha are what RevealMedal changes, so restoring all three lets a row be
    // filled again.
    segment->color = dimColor;
    segment->GetTransform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    segment->GetGameObject()->GetOrAddComponent<engine::CanvasGroup>()->alpha = 1.0f;
}

void ShotResultRow::RevealMedal(Medal medal) {
    if (engine::Slider* slider = progressSlider.Get()) {
        // The callbacks hold the bare pointer, so the slider must live as long as the tween runs.
        engine::Tweens::To([slider] { return slider->Value(); }, [slider](const float& v) { slider->SetValue(v); },
                           MedalToSliderValue(medal), sliderAnimDuration)
            ->SetTarget(slider);
    }
    engine::Image* segment = Segment(medal);
    if (segment == nullptr) {
        return;
    }
    // The segment jumps to half size and full transparency first, so that both tweens have
    // somewhere to start from.
    segment->color = highlightColor;
    engine::Transform* t = segment->GetTransform();
    t->SetLocalScale({0.5f, 0.5f, 0.5f});
    engine::CanvasGroup* group = segment->GetGameObject()->GetOrAddComponent<engine::CanvasGroup>();
    group->alpha = 0.0f;
    engine::Tweens::To([group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, 1.0f,
                       revealDuration)
        ->SetTarget(group);
    // With the defaults the segment grows from 0.5 to 1.2 in 0.35 seconds, then settles at 1.0 in
    // another 0.15.
    engine::Tweens::Scale(t, revealScale, revealDuration)->OnComplete([t] { engine::Tweens::Scale(t, 1.0f, 0.15f); });
}

void ShotResultRow::RemapReferences(const engine::CloneMap& map) {
    // Covers each Ref the row declares; a new Ref field needs its line here too, so that a clone
    // can be pointed at its own widgets.
    map.Remap(shotNameText);
    map.Remap(progressSlider);
    map.Remap(bronzeSegment);
    map.Remap(silverSegment);
    map.Remap(goldSegment);
    map.Remap(skippedSegment);
    map.Remap(lockIcon);
    map.Remap(statusText);
}

} // namespace hud
