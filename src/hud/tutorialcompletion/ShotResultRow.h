/*
 * Declares the row component that the completion popup clones from a template, with its widgets
 * and animation settings as public fields so that they can be registered by name.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "match/tutorial/TutorialStep.h"

#include <string>

namespace engine {
class GameObject;
class Image;
class Slider;
class Text;
} // namespace engine

namespace hud {

// One shot's row of the completion popup: its name and a three-segment medal bar, or a locked pro shot.
class ShotResultRow final : public engine::Cloneable<ShotResultRow, engine::Behaviour> {
public:
    engine::Ref<engine::Text> shotNameText;
    engine::Ref<engine::Slider> progressSlider;
    // Seconds the bar takes to reach the medal's value.
    float sliderAnimDuration = 0.4f;
    engine::Ref<engine::Image> bronzeSegment;
    engine::Ref<engine::Image> silverSegment;
    engine::Ref<engine::Image> goldSegment;
    // Lit for a skipped shot, whose slider value is 0.
    engine::Ref<engine::Image> skippedSegment;
    // Same white as highlightColor, so by default only the alpha tells a dim segment from a lit
    // one.
    engine::Color dimColor{1.0f, 1.0f, 1.0f, 0.25f};
    engine::Color highlightColor{1.0f, 1.0f, 1.0f, 1.0f};
    float revealScale = 1.2f;
    float revealDuration = 0.35f;
    engine::Ref<engine::GameObject> lockIcon;
    engine::Ref<engine::Text> statusText;

    void SetData(const TutorialShotResult& result);
    void SetLocked(const std::string& shotName, const std::string& status);
    // Call after SetData, which puts the segments into the dimmed state this starts from.
    void RevealMedal(Medal medal);
    static float MedalToSliderValue(Medal medal);
    engine::Image* Segment(Medal medal) const;

protected:
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void Prepare(const std::string& name, bool locked, const std::string& status);
    void Dim(engine::Image* segment);
};

} // namespace hud
