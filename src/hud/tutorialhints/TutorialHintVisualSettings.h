/*
 * Holds the colours, dash pattern, offsets and depth the trajectory hint is drawn with. The values
 * live in a plain struct so that the controller can fall back on one static copy when the scene
 * supplies no component.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hud {

// The looks of the tutorial's ideal-shot hint. Offsets are in ball radii.
struct TutorialHintLooks {
    enum class DiscType { Ring, Filled };

    float lineThickness = 0.06f;
    // Size and spacing count only as a sum: the controller draws 60 / (6 + 4) = 6 dashes per line,
    // whatever its length.
    float dashSize = 6;
    float dashSpacing = 4;
    bool lineEndCapsRound = true;
    float dashAnimationSpeed = 2;
    float cueLineAnimSpeedMult = 1;
    float pocketLineAnimSpeedMult = 1.5f;
    bool cueLineReverseFlow = false;
    bool pocketLineReverseFlow = false;
    engine::Color cueLineStartColor{0.2f, 0.6f, 1, 0.35f};
    engine::Color cueLineEndColor{0.2f, 0.6f, 1, 0.85f};
    engine::Color pocketLineStartColor{0.7f, 0.85f, 1, 0.6f};
    engine::Color pocketLineEndColor{0.7f, 0.85f, 1, 0.15f};
    engine::Color matchedCueLineStartColor{0.3f, 1, 0.5f, 0.4f};
    engine::Color matchedCueLineEndColor{0.3f, 1, 0.5f, 0.9f};
    engine::Color matchedPocketLineStartColor{0.4f, 1, 0.6f, 0.7f};
    engine::Color matchedPocketLineEndColor{0.4f, 1, 0.6f, 0.2f};
    DiscType ghostDiscType = DiscType::Ring;
    // Zero or less means the real ball radius.
    float ghostRadiusOverride = -1;
    // Used for Ring; Filled sets the disc's thickness to 0.
    float ghostRingThickness = 0.012f;
    engine::Color ghostColorUnmatched{0.2f, 0.6f, 1, 0.7f};
    engine::Color ghostColorMatched{0.3f, 1, 0.5f, 0.85f};
    float cueStartOffsetRadii = 1;
    // At 0.8 the line stops inside the ghost ball's edge, which is at 1.
    float cueEndOffsetRadii = 0.8f;
    float pocketStartOffsetRadii = 1;
    float pocketEndOffsetRadii = 0.5f;
    float zLayer = -1.05f;
};

// The looks as the match scene sets them.
class TutorialHintVisualSettings : public engine::Behaviour, public TutorialHintLooks {};

} // namespace hud
