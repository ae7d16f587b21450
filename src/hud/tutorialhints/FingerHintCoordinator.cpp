/*
 * Steps through a tutorial step's list of finger gestures by polling the tutorial service and the
 * input state once per frame. Tick reloads the list when the service reports another step,
 * compares this frame's input with the last frame's, and then shows, hides or advances the current
 * entry. An edit of the settings swaps the list in mid-step and keeps the position as far as the
 * new list allows. Nothing is shown by Tick until Initialize has run, and the service, input and
 * game manager are plain pointers that must outlive their use here.
 */
#include "hud/tutorialhints/FingerHintCoordinator.h"

#include "match/tutorial/ITutorialService.h"
#include "hud/tutorialhints/TutorialTrajectoryHintController.h"
#include "match/view/GameplayModel.h"
#include "match/view/IPoolGameView.h"
#include "match/view/InputState.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hud {

using Gesture = FingerGestureHint::GestureType;
using Mode = FingerGestureHintSettings::AdvanceMode;

void FingerHintCoordinator::Initialize(const ITutorialService* service, match::GameplayModel* model) {
    match::IPoolGameView* view = model ? model->gameView : nullptr;
    Initialize(service, view ? view->GetInputState() : nullptr, view ? view->GameManager() : nullptr);
}

void FingerHintCoordinator::Initialize(const ITutorialService* service, const match::InputState* inputState,
                                       const sim::PoolGameManager* gm) {
    tutorialService = service;
    input = inputState;
    gameManager = gm;
    // Dropping the old listener first keeps a second Initialize from leaving two on the same
    // settings. The settings must already be assigned by now, since Subscribe does nothing without
    // them.
    Unsubscribe();
    Subscribe();
    initialized = true;
}

void FingerHintCoordinator::Subscribe() {
    if (settings) {
        // Kept apart from settings, so that Unsubscribe reaches the asset holding the listener
        // even if settings has since been pointed at another one.
        subscribedTo = settings;
        subscription = settings->OnSettingsChanged.AddListener([this] { OnSettingsAssetChanged(); });
    }
}

void FingerHintCoordinator::Unsubscribe() {
    if (auto s = subscribedTo.lock()) {
        s->OnSettingsChanged.RemoveListener(subscription);
    }
    subscribedTo.reset();
}

void FingerHintCoordinator::OnDestroy() {
    // The listener captures this, so it must not outlive the object.
    Unsubscribe();
    if (fingerHint) {
        fingerHint->Hide();
    }
}

void FingerHintCoordinator::ResetSequence() {
    sequenceIndex = 0;
    wasInteracting = false;
}

// These ball and pocket pairs equal the trajectory controller's built-in ones for steps 1 to 5.
// Change them together, or the drawn line and the aim check will disagree.
int FingerHintCoordinator::GetTargetBallIdForStep(TutorialStep step) {
    switch (step) {
    case TutorialStep::Shot1_Straight: return 1;
    case TutorialStep::Shot2_Cut30: return 3;
    case TutorialStep::Shot3_Cut60: return 9;
    case TutorialStep::Shot4_TopSpin: return 5;
    case TutorialStep::Shot5_Distance: return 13;
    default: return -1;
    }
}

int FingerHintCoordinator::GetPocketIndexForStep(TutorialStep step) {
    switch (step) {
    case TutorialStep::Shot1_Straight: return 3;
    case TutorialStep::Shot2_Cut30:
    case TutorialStep::Shot3_Cut60:
    case TutorialStep::Shot4_TopSpin: return 1;
    case TutorialStep::Shot5_Distance: return 3; // the corner the layout's ball can be cut into
    default: return -1;
    }
}

// Tells a gesture by the input mode it puts the game in. Both table drags share Aiming, so the
// direction of a drag makes no difference; None and SpinSelect have no mode here and give false.
bool FingerHintCoordinator::IsPlayerInteracting(Gesture gesture) const {
    if (!input) {
        return false;
    }
    switch (gesture) {
    case Gesture::TableDragUp:
    case Gesture::TableDragDown: return input->Mode == match::InputMode::Aiming;
    case Gesture::FineTuneWheel: return input->Mode == match::InputMode::Percising;
    case Gesture::SpinSet: return input->Mode == match::InputMode::SpinSelecting;
    case Gesture::PowerSet: return input->Mode == match::InputMode::Shooting;
    default: return false;
    }
}

bool FingerHintCoordinator::IsAimMatch(float toleranceDegrees) const {
    if (!input || !gameManager || !gameManager->cueBall) {
        return false;
    }
    const engine::Vector2 c{gameManager->cueBall->Position.X().Float(), gameManager->cueBall->Position.Y().Float()};
    engine::Vector2 aim = input->AimDirection;
    if (aim.SqrMagnitude() < 0.0001f) {
        return false;
    }
    // The fine-tune angle is added by rotating the aim counterclockwise: (1, 0) turned by 90
    // degrees becomes (0, 1).
    const float turn = input->PreciseAngle * std::numbers::pi_v<float> / 180.0f;
    aim = aim.Normalized();
    aim = {aim.x * std::cos(turn) - aim.y * std::sin(turn), aim.x * std::sin(turn) + aim.y * std::cos(turn)};
    const int ballId = GetTargetBallIdForStep(currentStep);
    const int pocket = GetPocketIndexForStep(currentStep);
    const sim::PoolBall* ball = nullptr;
    for (const sim::PoolBall* b : gameManager->Balls()) {
        if (b && b->Id == ballId && !b->IsPocketed) {
            ball = b;
        }
    }
    if (!ball || pocket < 0 || pocket >= static_cast<int>(gameManager->pocketPositions.size())) {
        return false;
    }
    const engine::Vector2 b{ball->Position.X().Float(), ball->Position.Y().Float()};
    const sim::F64Vec3& pp = gameManager->pocketPositions[static_cast<size_t>(pocket)];
    const engine::Vector2 toPocket = engine::Vector2{pp.X().Float(), pp.Y().Float()} - b;
    if (toPocket.SqrMagnitude() < 1e-10f) {
        return false;
    }
    // Where the cue ball's centre must be on contact to send the ball to the pocket: two radii
    // behind it. For a ball at (0, 0) and a pocket along +x this is (-2R, 0).
    const engine::Vector2 g = b - toPocket.Normalized() * (2 * sim::PoolConstants::BALL_RADIUS.Float());
    using Hint = TutorialTrajectoryHintController;
    float delta = Hint::SignedAngle(g - c) - Hint::SignedAngle(aim);
    // Wraps the difference into -180 to 180, so directions on either side of the seam compare as
    // close: 179 and -179 differ by 358, which becomes -2. The clamp absorbs rounding at the ends.
    delta = std::clamp(delta - 360.0f * std::floor(delta / 360.0f), 0.0f, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return std::fabs(delta) <= std::max(toleranceDegrees, 0.0f);
}

void FingerHintCoordinator::ShowEntry() {
    if (fingerHint && sequenceIndex < static_cast<int>(currentSequence.size())) {
        fingerHint->Show(currentSequence[static_cast<size_t>(sequenceIndex)].gesture);
    }
}

void FingerHintCoordinator::AdvanceToNextGesture() {
    ++sequenceIndex;
    while (sequenceIndex < static_cast<int>(currentSequence.size()) &&
           currentSequence[static_cast<size_t>(sequenceIndex)].gesture == Gesture::None) {
        ++sequenceIndex;
    }
    // If this stayed true after an OnInteractStart entry, a following OnInteractEnd entry could
    // read it as its own interaction ending and be skipped at once.
    wasInteracting = false;
    if (sequenceIndex >= static_cast<int>(currentSequence.size())) {
        if (fingerHint) {
            fingerHint->Hide();
        }
        return;
    }
    ShowEntry();
}

void FingerHintCoordinator::Tick() {
    const auto hide = [this] {
        if (fingerHint) {
            fingerHint->Hide();
        }
    };
    // Step and index are left alone here, so a tutorial that becomes active again on the same step
    // resumes at the same gesture.
    if (!initialized || !tutorialService || !tutorialService->IsTutorialActive()) {
        hide();
        return;
    }
    if (tutorialService->CurrentStep() != currentStep) {
        currentStep = tutorialService->CurrentStep();
        currentSequence = settings ? settings->GetSequenceForStep(currentStep)
                                   : std::vector<FingerGestureHintSettings::GestureSequenceEntry>{};
        ResetSequence();
    }
    if (sequenceIndex >= static_cast<int>(currentSequence.size())) {
        hide();
        return;
    }
    const auto entry = currentSequence[static_cast<size_t>(sequenceIndex)];
    if (entry.gesture == Gesture::None) {
        AdvanceToNextGesture();
        return;
    }
    const bool interacting = IsPlayerInteracting(entry.gesture);
    // Saved before any branch returns, so that the next frame compares with this one.
    const bool was = wasInteracting;
    wasInteracting = interacting;
    // SpinSelect is decided by the spin control opening, closed last time and open now, and its
    // advanceMode is not consulted.
    if (entry.gesture == Gesture::SpinSelect) {
        const bool spinMode = input && input->SpinSelectionMode;
        const bool opened = spinMode && !lastSpinSelectionMode;
        lastSpinSelectionMode = spinMode;
        if (opened) {
            AdvanceToNextGesture();
        } else if (fingerHint) {
            fingerHint->Show(Gesture::SpinSelect);
        }
        return;
    }
    switch (entry.advanceMode) {
    case Mode::OnInteractEnd:
        if (was && !interacting) {
            AdvanceToNextGesture();
            return;
        }
        break;
    case Mode::OnInteractStart:
        if (!was && interacting) {
            AdvanceToNextGesture();
            return;
        }
        break;
    // The aim counts only while the gesture is being made; letting go off target brings the finger
    // back through ShowEntry below.
    case Mode::OnAimMatch:
        if (interacting) {
            if (IsAimMatch(entry.aimMatchTolerance)) {
                AdvanceToNextGesture();
            } else {
                hide();
            }
            return;
        }
        break;
    case Mode::Manual: break;
    }
    if (interacting) {
        hide();
    } else {
        ShowEntry();
    }
}

void FingerHintCoordinator::OnSettingsAssetChanged() {
    if (!initialized || !fingerHint) {
        return;
    }
    currentSequence = settings ? settings->GetSequenceForStep(currentStep)
                               : std::vector<FingerGestureHintSettings::GestureSequenceEntry>{};
    // Index 3 with a new list of two becomes 1. The empty list is handled apart because std::clamp
    // needs an upper bound no lower than its lower one.
    sequenceIndex = currentSequence.empty() ? 0 : std::clamp(sequenceIndex, 0, static_cast<int>(currentSequence.size()) - 1);
    ShowEntry();
}

} // namespace hud
