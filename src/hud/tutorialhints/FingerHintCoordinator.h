#pragma once

#include "hud/tutorialhints/FingerGestureHint.h"

#include <memory>

namespace sim {
class PoolGameManager;
}

namespace match {
class GameplayModel;
class InputState;
} // namespace match

namespace hud {

class ITutorialService;

// Runs the current step's finger sequence each frame: shows the next gesture while the player is not making it,
// hides it while they are, and moves on when the entry's condition is met.
class FingerHintCoordinator : public engine::Behaviour {
public:
    engine::Ref<FingerGestureHint> fingerHint;
    std::shared_ptr<FingerGestureHintSettings> settings;

    void Initialize(const ITutorialService* service, match::GameplayModel* model);
    // The same with the input and table given directly (a model's view provides both).
    void Initialize(const ITutorialService* service, const match::InputState* input, const sim::PoolGameManager* gm);
    const std::shared_ptr<FingerGestureHintSettings>& Settings() const { return settings; }
    void ResetSequence();
    // One frame's run (Update calls it).
    void Tick();
    // The step's shot line: object ball and pocket; -1 outside steps 1 to 5.
    static int GetTargetBallIdForStep(TutorialStep step);
    static int GetPocketIndexForStep(TutorialStep step);
    bool IsAimMatch(float toleranceDegrees) const;
    int SequenceIndex() const { return sequenceIndex; }

protected:
    void Update() override { Tick(); }
    void OnDestroy() override;

private:
    bool IsPlayerInteracting(FingerGestureHint::GestureType gesture) const;
    void AdvanceToNextGesture();
    void ShowEntry();
    void OnSettingsAssetChanged();
    void Subscribe();
    void Unsubscribe();

    const ITutorialService* tutorialService = nullptr;
    const match::InputState* input = nullptr;
    const sim::PoolGameManager* gameManager = nullptr;
    bool initialized = false;
    TutorialStep currentStep = TutorialStep::None;
    std::vector<FingerGestureHintSettings::GestureSequenceEntry> currentSequence;
    int sequenceIndex = 0;
    bool wasInteracting = false;
    bool lastSpinSelectionMode = false;
    std::weak_ptr<FingerGestureHintSettings> subscribedTo;
    engine::HandlerId subscription{};
};

} // namespace hud
