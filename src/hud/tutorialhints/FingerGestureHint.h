#pragma once

#include "engine/content/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "match/tutorial/TutorialStep.h"

#include <array>
#include <vector>

namespace hud {

// One animated finger at a time: the gesture the player should make next.
class FingerGestureHint : public engine::Behaviour {
public:
    enum class GestureType { None = 0, TableDragUp = 1, TableDragDown = 2, FineTuneWheel = 3, SpinSelect = 4, SpinSet = 5, PowerSet = 6 };

    // The finger object of each gesture, TableDragUp first.
    std::array<engine::Ref<engine::GameObject>, 6> hintObjects;

    // Showing the gesture already shown keeps its animation running.
    void Show(GestureType type);
    void Hide();
    GestureType ActiveGesture() const { return activeGesture; }

protected:
    void OnDestroy() override { Hide(); }

private:
    engine::Ref<engine::GameObject> shown;
    GestureType activeGesture = GestureType::None;
};

// Moves its finger along a stroke, again and again, from the start of the stroke each time it is shown.
class FingerStrokeAnimation : public engine::Behaviour {
public:
    engine::Vector2 from{}, to{};
    float period = 1.2f;
    float Progress() const { return elapsed / period; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Place();
    float elapsed = 0;
};

// The gestures each tutorial step teaches, in order, and when each one gives way to the next.
class FingerGestureHintSettings : public engine::DataAsset {
public:
    enum class AdvanceMode { OnInteractEnd = 0, OnInteractStart = 1, OnAimMatch = 2, Manual = 3 };
    struct GestureSequenceEntry {
        FingerGestureHint::GestureType gesture = FingerGestureHint::GestureType::None;
        AdvanceMode advanceMode = AdvanceMode::OnInteractEnd;
        float aimMatchTolerance = 2; // degrees
    };
    struct StepGestureSequence {
        TutorialStep step = TutorialStep::None;
        std::vector<GestureSequenceEntry> gestures;
    };

    FingerGestureHintSettings() = default;
    std::vector<StepGestureSequence> stepSequences;
    // Raised when the sequences are edited while the game runs.
    engine::EventList<> OnSettingsChanged;

    // The first matching step's gestures; empty when no step matches.
    std::vector<GestureSequenceEntry> GetSequenceForStep(TutorialStep step) const;

    static void RegisterContentType();
};

} // namespace hud
