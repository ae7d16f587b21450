/*
 * Turns finger and mouse input into aiming, shooting, fine turning, spin selection and cue ball
 * placement. Both sources are converted to world coordinates and meet in HandleFingerDown,
 * HandleFingerMove and HandleFingerUp. The press chooses a mode from where it lands, moves act on
 * that mode, and the release commits the result and returns to None. The mode and its working
 * values live in the shared InputState, while pointerIsMouse_ remembers which device spoke last,
 * because pull length and drag offset differ between them.
 */
#include "match/input/InputHandlerModule.h"

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/ui/UIController.h"
#include "match/balls/BallViewManager.h"
#include "match/balls/BallView.h"
#include "match/view/GameplayModel.h"
#include "match/view/IPoolGameView.h"
#include "match/view/InputState.h"
#include "match/view/ShotCalculator.h"
#include "match/table/PowerIndicatorController.h"
#include "match/table/SpinController.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

#include <algorithm>
#include <cmath>

namespace match {

namespace {

constexpr float RadToDeg = 57.29578f;

engine::Vector2 Rotate(engine::Vector2 v, float degrees) {
    const engine::Vector3 r = engine::Quaternion::AngleAxis(degrees, engine::Vector3::Forward()) *
                              engine::Vector3{v.x, v.y, 0.0f};
    return {r.x, r.y};
}

// Compares the squared length, so vectors shorter than about 0.00001 count as zero.
bool IsZero(engine::Vector2 v) { return v.SqrMagnitude() < 1e-10f; }

} // namespace

// The handlers capture a raw `this`, so the module must stay at its address and Cleanup must run
// before it goes away. Mouse input is handled only if an Application exists at this point.
InputHandlerModule::InputHandlerModule(IPoolGameView* view_, InputState* state, sim::PoolGameManager* manager,
                                       GameplayModel* model)
    : view(view_), inputState(state), gameManager(manager), gameplayModel(model) {
    down_ = engine::Input::OnFingerDown().Subscribe([this](const engine::Finger& f) { OnFingerDown(f); });
    move_ = engine::Input::OnFingerMove().Subscribe([this](const engine::Finger& f) { OnFingerMove(f); });
    up_ = engine::Input::OnFingerUp().Subscribe([this](const engine::Finger& f) { OnFingerUp(f); });
    if (engine::Application* app = engine::Application::Current()) {
        mouse_ = app->AfterInput.Subscribe([this] { ProcessMouseInput(); });
    }
}

InputHandlerModule::~InputHandlerModule() { Cleanup(); }

// May be called early and again by the destructor; the flag makes the second call do nothing.
// ProcessMouseInput tests the same flag.
void InputHandlerModule::Cleanup() {
    if (_isCleanedUp) {
        return;
    }
    _isCleanedUp = true;
    engine::Input::OnFingerDown().Unsubscribe(down_);
    engine::Input::OnFingerMove().Unsubscribe(move_);
    engine::Input::OnFingerUp().Unsubscribe(up_);
    if (engine::Application* app = engine::Application::Current()) {
        app->AfterInput.Unsubscribe(mouse_);
    }
}

engine::Vector2 InputHandlerModule::ScreenToWorld(engine::Vector2 screen) const {
    const engine::Camera* camera = gameplayModel ? gameplayModel->mainCamera : nullptr;
    if (!camera) {
        return {0, 0};
    }
    // The depth is the distance from the camera to the plane z = 0, where the table coordinates
    // lie: a camera at z = -10 passes 10.
    const engine::gfx::Vec3 w = camera->ScreenToWorld({screen.x, screen.y, -camera->position.z});
    return {w.x, w.y};
}

// The finger that is lifting still counts while its up is reported, as on a touch screen.
void InputHandlerModule::OnFingerDown(const engine::Finger& finger) {
    if (engine::Input::TouchCount() >= 2) {
        return;
    }
    pointerIsMouse_ = false;
    HandleFingerDown(ScreenToWorld(finger.screenPosition));
}

void InputHandlerModule::OnFingerMove(const engine::Finger& finger) {
    if (engine::Input::TouchCount() >= 2) {
        return;
    }
    HandleFingerMove(ScreenToWorld(finger.screenPosition));
}

void InputHandlerModule::OnFingerUp(const engine::Finger& finger) {
    // The lifting finger has already left TouchCount here, so it is added back. With one other
    // finger still down the sum is 2 and the release is ignored.
    if (engine::Input::TouchCount() + 1 >= 2) {
        return;
    }
    HandleFingerUp(ScreenToWorld(finger.screenPosition));
}

// A missing view counts as locked, so code past this check may use `view` without testing it.
bool InputHandlerModule::Locked() const { return view == nullptr || view->CheckForInputLock(); }

// The regions are tested in a fixed order and the first match takes the press: open spin
// selection, pocket call, spin button, power strip, fine-turn wheel, cue ball, then the table.
// Changing the order changes who wins where regions overlap.
void InputHandlerModule::HandleFingerDown(engine::Vector2 p) {
    if (Locked() || Zolt::UI::Controller::UIController::IsDialogShowing()) {
        return;
    }
    if (inputState->SpinSelectionMode) {
        inputState->Mode = InputMode::SpinSelecting;
        return;
    }
    // While a pocket has to be declared, a press near one picks it. A press that misses them all
    // goes on to the later tests, but the power strip stays closed, so no shot can be started.
    const bool pocketCall = gameManager->ShouldDeclare();
    if (pocketCall) {
        for (size_t k = 0; k < gameManager->pocketPositions.size(); ++k) {
            const sim::F64Vec3& pocket = gameManager->pocketPositions[k];
            if (engine::Vector2::Distance(p, {pocket.X().Float(), pocket.Y().Float()}) < PocketCallRadius) {
                gameManager->declaredPocket = static_cast<int>(k);
                view->ShowToast("توپ 8 را در پاکت مشخص شده بندازید");
                return;
            }
        }
    }
    if (engine::GameObject* spin = gameplayModel ? gameplayModel->spinParent.Get() : nullptr) {
        const engine::Transform* t = spin->GetTransform();
        const engine::Vector3 c = t->Position();
        // The spin button's local x scale serves as its radius. This press only opens spin
        // selection and leaves the mode as it is; the next press enters SpinSelecting.
        if (engine::Vector2::Distance(p, {c.x, c.y}) < t->LocalScale().x) {
            inputState->SpinSelectionMode = true;
            return;
        }
    }
    if (!pocketCall && p.x < PowerRegionX) {
        inputState->ShootingStart = p;
        inputState->Mode = InputMode::Shooting;
        inputState->Power = 0;
        return;
    }
    if (p.x > WheelRegionX) {
        inputState->PercisingStart = p;
        inputState->Mode = InputMode::Percising;
        return;
    }
    const sim::PoolBall* cue = gameManager->cueBall;
    // The grab radius is six ball radii, so the ball can be picked up without hitting it exactly.
    const float grab = 6.0f * sim::PoolConstants::BALL_RADIUS.Float();
    if (gameManager->ballInHand && cue &&
        engine::Vector2::Distance(p, {cue->Position.X().Float(), cue->Position.Y().Float()}) < grab) {
        inputState->Mode = InputMode::PlacingCueBall;
        return;
    }
    BallViewManager* views = view->GetBallViewManager();
    BallView* cueView = views ? views->Find(0) : nullptr;
    // Half the table plus one ball radius on each side, since half of the added diameter is a
    // radius.
    const float halfW = (sim::PoolConstants::TABLE_WIDTH + sim::PoolConstants::BALL_DIAMETER).Float() / 2.0f;
    const float halfH = (sim::PoolConstants::TABLE_HEIGHT + sim::PoolConstants::BALL_DIAMETER).Float() / 2.0f;
    if (cueView && std::fabs(p.x) < halfW && std::fabs(p.y) < halfH) {
        inputState->LastFrameTouchPosition = p;
        inputState->Mode = InputMode::Aiming;
        // The turn starts from the current aim, so pressing the table does not make the cue jump
        // towards the pointer.
        inputState->AimTarget = inputState->AimDirection;
        if (engine::GameObject* cueObject = gameplayModel ? gameplayModel->cue.Get() : nullptr) {
            // UpdateAimDirection takes its pivot from the cue object, so the cue has to sit on the
            // cue ball before the first move.
            cueObject->GetTransform()->SetPosition(cueView->GetTransform()->Position());
        }
    }
}

void InputHandlerModule::HandleFingerMove(engine::Vector2 p) {
    if (Locked()) {
        return;
    }
    if (IsZero(inputState->AimDirection)) {
        inputState->AimDirection = {1, 0};
    }
    switch (inputState->Mode) {
    case InputMode::Aiming:
        UpdateAimDirection(p);
        break;
    case InputMode::Shooting: {
        // A finger pulls one unit for full power; a mouse pulls the handle itself to the bar's end.
        const float fullPull = pointerIsMouse_ ? PowerIndicatorController::HandleTravel : 1.0f;
        // Pulling down raises the power and pulling above the start gives 0. A finger that starts
        // at y = 2 and moves to y = 1.6 gives 0.4.
        inputState->Power = std::clamp((inputState->ShootingStart.y - p.y) / fullPull, 0.0f, 1.0f);
        break;
    }
    case InputMode::Percising:
        // Measured from where the drag began, not added up per move, so returning to the start
        // gives 0 again. AimDirection itself changes only on release.
        inputState->PreciseAngle = WheelDegreesPerUnit * (p.y - inputState->PercisingStart.y);
        if (engine::SpriteRenderer* wheel = gameplayModel ? gameplayModel->percieseRenderer.Get() : nullptr) {
            if (wheel->material) {
                wheel->material->textureOffset = {0, WheelTextureGain * inputState->PreciseAngle};
            }
        }
        view->VisualizeAim();
        view->TurnOffBallInHand();
        break;
    case InputMode::PlacingCueBall:
        UpdateCueBallPlacement(p.x, p.y, !pointerIsMouse_);
        view->ShowBallInHandCursor(false);
        view->TurnOffAimVisualize();
        break;
    case InputMode::SpinSelecting:
        if (SpinController* spin = view->GetSpinController()) {
            spin->SelectSpin(p);
        }
        break;
    case InputMode::None:
        // Hovering with the cue ball in hand: the aim's redraw turns the cursor off, so the cursor comes after it.
        if (gameManager->ballInHand) {
            view->VisualizeAim();
            view->ShowBallInHandCursor(false);
        }
        break;
    }
}

// Turns AimTarget by the angle the pointer has swept around the cue since the last move. With the
// cue at the origin, going from (1, 0) to (0, 1) gives +90 degrees, and the way back gives -90.
// Only the direction from the cue counts, so a drag farther out turns more finely.
void InputHandlerModule::UpdateAimDirection(engine::Vector2 p) {
    inputState->PreciseAngle = 0;
    engine::Vector2 c;
    if (engine::GameObject* cueObject = gameplayModel ? gameplayModel->cue.Get() : nullptr) {
        const engine::Vector3 at = cueObject->GetTransform()->Position();
        c = {at.x, at.y};
    }
    const engine::Vector2 a = inputState->LastFrameTouchPosition - c;
    const engine::Vector2 b = p - c;
    const float lengths = a.SqrMagnitude() * b.SqrMagnitude();
    float angle = 0;
    // A pointer on the cue itself has no direction, so the angle stays 0 and the division by zero
    // is avoided. The clamp keeps rounding from pushing the cosine outside the range acos accepts.
    if (lengths >= 1e-30f) {
        angle = std::acos(std::clamp(engine::Vector2::Dot(a, b) / std::sqrt(lengths), -1.0f, 1.0f)) * RadToDeg;
        // acos gives no sign, so the cross product decides which way the pointer went.
        if (a.x * b.y - a.y * b.x < 0) {
            angle = -angle;
        }
    }
    inputState->AimTarget = Rotate(inputState->AimTarget, angle);
    inputState->LastFrameTouchPosition = p;
}

void InputHandlerModule::HandleFingerUp(engine::Vector2) {
    if (Locked()) {
        return;
    }
    switch (inputState->Mode) {
    case InputMode::Shooting:
        // A pull no stronger than MIN_POWER cancels the shot. Power is cleared only after
        // StrikeShot, so it still holds the pull during that call.
        if (inputState->Power > sim::PoolConstants::MIN_POWER.Float()) {
            view->StrikeShot(true);
            view->TurnOffAimVisualize();
            view->TurnOffBallInHand();
        }
        inputState->Power = 0;
        view->UpdatePower(0);
        break;
    case InputMode::Percising:
        // Must run before PreciseAngle is cleared below, or the fine turn would be lost.
        inputState->AimDirection = Rotate(inputState->AimDirection, inputState->PreciseAngle);
        break;
    case InputMode::PlacingCueBall:
        PlaceCueBall();
        inputState->Power = 0;
        inputState->PreciseAngle = 0;
        // This case resets the state itself and returns, so that the mode is already None when the
        // aim is redrawn.
        inputState->Mode = InputMode::None;
        view->TurnOffBallInHand();
        view->VisualizeAim();
        return;
    case InputMode::SpinSelecting:
        inputState->SpinSelectionMode = false;
        break;
    case InputMode::Aiming:
        break;
    // The release after the press that opened spin selection ends here, which leaves
    // SpinSelectionMode set for the next press.
    case InputMode::None:
        return;
    }
    inputState->Mode = InputMode::None;
    inputState->Power = 0;
    inputState->PreciseAngle = 0;
}

void InputHandlerModule::UpdateCueBallPlacement(float x, float y, bool hasOffset) {
    const float ty = hasOffset ? y + CueBallDragOffsetY : y;
    const sim::F64Vec3 target(ShotCalculator::Raw(x), ShotCalculator::Raw(ty), std::int64_t{0});
    sim::F64Vec2 newPos;
    // The ball moves only when a position is found; otherwise it stays at the last one accepted,
    // and that is where a release places it.
    if (gameManager->TryCueBallNonOverlapping(target, newPos) && gameManager->cueBall) {
        gameManager->cueBall->Position = sim::F64Vec3(newPos.RawX, newPos.RawY, std::int64_t{0});
    }
    if (engine::GameObject* cursor = gameplayModel ? gameplayModel->ballInHandCursor.Get() : nullptr) {
        cursor->SetActive(false);
    }
}

void InputHandlerModule::PlaceCueBall() {
    if (gameManager->cueBall) {
        gameManager->PlaceCueBall(gameManager->cueBall->Position);
    }
}

void InputHandlerModule::TurnByMouseWheel(float notches) {
    if (notches == 0.0f || Locked() || Zolt::UI::Controller::UIController::IsDialogShowing()) {
        return;
    }
    // Other modes are in the middle of a gesture with its own use of the pointer, so the wheel is
    // ignored until they end.
    if (inputState->Mode != InputMode::None && inputState->Mode != InputMode::Aiming) {
        return;
    }
    // A finished fine turn, as a wheel drag released at once: the aim and where it is turning to move together.
    const float degrees = MouseWheelDegreesPerNotch * notches;
    inputState->AimDirection = Rotate(IsZero(inputState->AimDirection) ? engine::Vector2{1, 0} : inputState->AimDirection,
                                      degrees);
    inputState->AimTarget = Rotate(inputState->AimTarget, degrees);
    if (engine::SpriteRenderer* wheel = gameplayModel ? gameplayModel->percieseRenderer.Get() : nullptr) {
        if (wheel->material) {
            engine::gfx::Vec2& offset = wheel->material->textureOffset;
            // The offset is carried on from its current value and wrapped to stay below 1 in size:
            // 0.9 plus 0.3 becomes 0.2.
            offset.y = std::fmod(offset.y + WheelTextureGain * degrees, 1.0f);
        }
    }
    view->VisualizeAim();
}

void InputHandlerModule::ProcessMouseInput() {
    if (_isCleanedUp || !engine::Input::MousePresent() || !gameplayModel || !gameplayModel->mainCamera) {
        return;
    }
    // While fingers are down the mouse is only tracked, not acted on. Keeping the button and
    // position current prevents a stale press or jump once the fingers lift.
    if (engine::Input::TouchCount() > 0) {
        _mouseButtonWasPressed = engine::Input::GetMouseButton(0);
        _lastMouseScreenPosition = engine::Input::MousePosition();
        _hasMousePosition = true;
        return;
    }
    // Each press and release of the frame in its order, so a click shorter than a frame is not lost.
    for (const engine::PointerEvent& e : engine::Input::MouseEvents()) {
        pointerIsMouse_ = true;
        const bool moved = !_hasMousePosition || (e.position - _lastMouseScreenPosition).SqrMagnitude() >= 1e-10f;
        if (e.phase == engine::PointerPhase::Down && !_mouseButtonWasPressed) {
            HandleFingerDown(ScreenToWorld(e.position));
        }
        // A mouse with its button up only hovers: a gesture left open (the tutorial's reset leaves one aiming)
        // follows a finger, which is always down.
        const bool held = _mouseButtonWasPressed || e.phase == engine::PointerPhase::Down;
        if (moved && !held && inputState->Mode != InputMode::None) {
            _lastMouseScreenPosition = e.position;
            _hasMousePosition = true;
        } else if (moved) {
            HandleFingerMove(ScreenToWorld(e.position));
            _lastMouseScreenPosition = e.position;
            _hasMousePosition = true;
        }
        // Comes after the move above, so a release at a new position first updates the gesture
        // there and then commits it. A release whose press was not seen is ignored.
        if (e.phase == engine::PointerPhase::Up && _mouseButtonWasPressed) {
            HandleFingerUp(ScreenToWorld(e.position));
        }
        // Updated last, because the tests above need the button state from before this event.
        if (e.phase != engine::PointerPhase::Move) {
            _mouseButtonWasPressed = e.phase == engine::PointerPhase::Down;
        }
    }
    // Runs after the frame's presses and releases, so the wheel sees the mode they left behind.
    TurnByMouseWheel(engine::Input::MouseScrollDelta().y);
}

} // namespace match
