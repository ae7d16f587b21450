/*
 * Draws the aiming aid: the cue, the ghost-ball highlight, the aim line and the lines of a ball
 * hit. UpdateTarget is the main path: it turns the cue, clears the previous picture, asks
 * AimGeometry::Find for a target and hands it to the rail or the ball branch. Lines come in pairs,
 * a white one and its black shadow, which have to be shown and hidden together. The view owns the
 * drawn objects, and the module switches them on and off and places them.
 */
#include "match/aim/AimVisualizerModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/WorldRenderers.h"
#include "match/tutorial/ITutorialService.h"
#include "match/aim/AimGeometry.h"
#include "match/aim/TutorialTrajectoryHint.h"
#include "match/balls/BallView.h"
#include "match/balls/BallViewManager.h"
#include "match/view/GameplayModel.h"
#include "match/view/IPoolGameView.h"
#include "match/view/InputState.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

namespace match {

namespace {

// Lines lie one unit towards the camera from the table, the ghost ball a little nearer still.
constexpr float LineZ = -1.0f;
constexpr float HighlightZ = -1.03f;
// Subtracted from the ball's z, so the cue lies slightly nearer the camera than the ball.
constexpr float CueLift = 0.05f;

// The end points are set before the object is activated, so a line never appears at its old place.
void Show(engine::LineShape* line, engine::Vector2 from, engine::Vector2 to) {
    if (!line) {
        return;
    }
    line->start = {from.x, from.y, LineZ};
    line->end = {to.x, to.y, LineZ};
    line->GetGameObject()->SetActive(true);
}

void Hide(engine::LineShape* line) {
    if (line) {
        line->GetGameObject()->SetActive(false);
    }
}

engine::Vector2 XY(engine::Vector3 v) { return {v.x, v.y}; }

} // namespace

AimVisualizerModule::AimVisualizerModule(IPoolGameView* view_, sim::PoolGameManager* manager, BallViewManager* views)
    : view(view_), gameManager(manager), ballViewManager(views) {
    GameplayModel* model = view ? view->GetGameplayModel() : nullptr;
    // The hint exists only if a factory is installed and there is a model to attach it to; uses of
    // tutorialHint therefore test it first.
    if (model && TutorialTrajectoryHint::Factory()) {
        tutorialHint = TutorialTrajectoryHint::Factory()(model->GetTransform(), *model);
    }
}

AimVisualizerModule::~AimVisualizerModule() = default;

// The input's aim with its pending fine rotation, so the cue, the target search and the tutorial
// hint agree on one direction. Without an input state the aim is along +x.
engine::Vector2 AimVisualizerModule::AimDirection() const {
    const InputState* input = view->GetInputState();
    return input ? AimGeometry::EffectiveDirection(input->AimDirection, input->PreciseAngle) : engine::Vector2{1, 0};
}

// Read from the simulation, not from the ball's view; with no cue ball it falls back to the
// origin.
engine::Vector2 AimVisualizerModule::CueBallPosition() const {
    const sim::PoolBall* cue = gameManager ? gameManager->cueBall : nullptr;
    return cue ? engine::Vector2{cue->Position.X().Float(), cue->Position.Y().Float()} : engine::Vector2{};
}

void AimVisualizerModule::UpdateCueRotation() {
    GameplayModel* model = view->GetGameplayModel();
    engine::GameObject* cue = model ? model->cue.Get() : nullptr;
    if (!cue || !gameManager || !gameManager->cueBall) {
        return;
    }
    const sim::F64Vec3& p = gameManager->cueBall->Position;
    cue->GetTransform()->SetPosition({p.X().Float(), p.Y().Float(), p.Z().Float() - CueLift});
    const engine::Vector2 d = AimDirection();
    // A zero direction has no angle, so the cue keeps its last rotation.
    if (d.SqrMagnitude() > 0) {
        cue->GetTransform()->SetUp({d.x, d.y, 0});
    }
}

void AimVisualizerModule::UpdateTarget() {
    // Done before the early return, so the cue is already in place when it is shown again.
    UpdateCueRotation();
    const InputState* input = view->GetInputState();
    // During a shot or while the cue ball is being placed there is nothing to aim at, and the cue
    // is hidden with the rest.
    if (!gameManager || gameManager->onShot || (input && input->Mode == InputMode::PlacingCueBall)) {
        ClearHighlight();
        return;
    }
    const engine::Vector2 d = AimDirection();
    // This also switches the cue off and hides the tutorial hint, so both are brought back after
    // it. Moving it below them would make them vanish.
    ClearHighlight();
    if (GameplayModel* model = view->GetGameplayModel(); model && model->cue) {
        model->cue->SetActive(true);
    }
    UpdateTutorialHint();

    // Without a view manager this is false for every ball, which leaves rails as the only possible
    // targets.
    const auto hasView = [this](int id) { return ballViewManager && ballViewManager->Find(id) != nullptr; };
    const AimGeometry::Target target = AimGeometry::Find(*gameManager, d, hasView, order_, hits[0]);
    if (target.kind == AimGeometry::Target::Kind::Rail) {
        ShowRailTarget({target.railPoint.x, target.railPoint.y, 0}, target.railNormal);
    } else if (target.kind == AimGeometry::Target::Kind::Ball) {
        // A ball target has passed hasView, so the manager is not null here.
        ShowBallTarget(ballViewManager->Find(target.ball->Id), {target.ghost.x, target.ghost.y, 0});
    }
    view->TurnOffBallInHand();
}

// Takes only x and y from the position; the depth is fixed so that the ghost ball stays in front
// of the lines.
void AimVisualizerModule::ShowHighlight(engine::Vector3 at, int texture) {
    engine::GameObject* highlight = view->Highlight();
    if (!highlight) {
        return;
    }
    highlight->GetTransform()->SetPosition({at.x, at.y, HighlightZ});
    const auto& textures = view->HighlightSprites();
    // An index outside the sprite list leaves the texture as it was, yet the highlight is still
    // shown.
    if (engine::SpriteRenderer* r = view->HighLightRenderer();
        r && texture >= 0 && texture < static_cast<int>(textures.size())) {
        // A renderer without a material gets one of its own before the texture is set.
        if (!r->material) {
            r->material = std::make_shared<engine::Material>();
        }
        r->material->mainTexture = textures[static_cast<size_t>(texture)];
    }
    highlight->SetActive(true);
    shownHighlight_ = texture;
}

// Here cPoint is the point on the cushion, so the centre lies one ball radius out along the
// normal. ShowBallTarget's cPoint is already a centre and gets no such offset.
void AimVisualizerModule::ShowRailTarget(engine::Vector3 cPoint, engine::Vector2 normal) {
    const engine::Vector2 centre = XY(cPoint) + normal.Normalized() * sim::PoolConstants::BALL_RADIUS.Float();
    ShowHighlight({centre.x, centre.y, 0}, AimGeometry::HighlightIndex(false, view->IsMyTurn()));
    ShowAimLineToRail(cPoint, normal);
    // The object ball's and deflection lines belong to a ball hit and would be left over from an
    // earlier target.
    HideOtherLines();
}

void AimVisualizerModule::ShowAimLineToRail(engine::Vector3 cPoint, engine::Vector2 normal) {
    const engine::Vector2 centre = XY(cPoint) + normal.Normalized() * sim::PoolConstants::BALL_RADIUS.Float();
    Show(view->AimLine(), CueBallPosition(), centre);
    Show(view->SAimLine(), CueBallPosition(), centre);
}

void AimVisualizerModule::ShowBallTarget(BallView* ballView, engine::Vector3 cPoint) {
    if (!ballView || !ballView->physicsData) {
        return;
    }
    const bool legal = AimGeometry::IsLegal(*gameManager, *ballView->physicsData);
    ShowHighlight(cPoint, AimGeometry::HighlightIndex(!legal, view->IsMyTurn()));
    ShowAimLineToBall(cPoint);
    // An illegal ball gets the aim line and its own highlight, but no preview of where the balls
    // would go.
    if (legal) {
        ShowTrajectoryLines(ballView->GetTransform()->Position(), cPoint, AimGeometry::TrajectoryPower);
    } else {
        HideOtherLines();
    }
}

void AimVisualizerModule::ShowAimLineToBall(engine::Vector3 cPoint) {
    Show(view->AimLine(), CueBallPosition(), XY(cPoint));
    Show(view->SAimLine(), CueBallPosition(), XY(cPoint));
}

void AimVisualizerModule::ShowTrajectoryLines(engine::Vector3 ballPos, engine::Vector3 cPoint, float tempPower) {
    // TrajectoryLines multiplies by its own constant 0.2, so dividing by it here lets the module's
    // multiplier take its place. With a multiplier of 0.3 and power 0.85 this gives 1.275, and the
    // sight line's full length becomes 0.2 x 1.275 = 0.255.
    const float power = tempPower * lineOfSightMultiplier / AimGeometry::LineOfSightMultiplier;
    const AimGeometry::Trajectory lines = AimGeometry::TrajectoryLines(XY(ballPos), XY(cPoint), CueBallPosition(), power);
    // The object ball's line carries the same shadow as the other two.
    Show(view->LineOfSight(), lines.sightStart, lines.sightEnd);
    Show(view->SLineOfSight(), lines.sightStart, lines.sightEnd);
    // On a full hit only the cue ball's path goes; the object ball's line stays.
    if (!lines.showCuePath) {
        HideTrajectoryLines();
        return;
    }
    Show(view->CueBallTrajectory(), lines.cueStart, lines.cueEnd);
    Show(view->SCueBallTrajectory(), lines.cueStart, lines.cueEnd);
}

// Returns to the state with nothing aimed at, the cue included. Callers that still want the cue
// have to activate it afterwards.
void AimVisualizerModule::ClearHighlight() {
    if (GameplayModel* model = view->GetGameplayModel(); model && model->cue) {
        model->cue->SetActive(false);
    }
    if (engine::GameObject* highlight = view->Highlight()) {
        highlight->SetActive(false);
    }
    // -1 stands for no highlight, as 0 is a valid texture index.
    shownHighlight_ = -1;
    HideAllLines();
    if (tutorialHint) {
        tutorialHint->Hide();
    }
}

void AimVisualizerModule::HideAllLines() {
    Hide(view->AimLine());
    Hide(view->SAimLine());
    HideOtherLines();
}

// Leaves the aim line alone, so it suits a target that has an aim line but no ball preview.
void AimVisualizerModule::HideOtherLines() {
    Hide(view->LineOfSight());
    Hide(view->SLineOfSight());
    HideTrajectoryLines();
}

void AimVisualizerModule::HideTrajectoryLines() {
    Hide(view->CueBallTrajectory());
    Hide(view->SCueBallTrajectory());
}

// On the opponent's turn the cue and lines take the model's low-opacity colours. The highlight
// isn't touched here; its look for each side comes from the texture index.
void AimVisualizerModule::SetVisualsColor(bool isClientTurn) {
    GameplayModel* model = view->GetGameplayModel();
    if (!model) {
        return;
    }
    const engine::Color white = isClientTurn ? engine::Color::White() : model->_lowOpacityWhiteColor;
    const engine::Color black = isClientTurn ? engine::Color::Black() : model->_lowOpacityBlackColor;
    if (engine::SpriteRenderer* cue = model->cueSpriteRenderer.Get()) {
        cue->color = white;
    }
    // Both ends get the same colour, as setting one alone would make the line fade from the old
    // colour to the new.
    for (engine::LineShape* line : {view->LineOfSight(), view->AimLine(), view->CueBallTrajectory()}) {
        if (line) {
            line->color = line->endColor = white;
        }
    }
    for (engine::LineShape* line : {view->SLineOfSight(), view->SAimLine(), view->SCueBallTrajectory()}) {
        if (line) {
            line->color = line->endColor = black;
        }
    }
}

void AimVisualizerModule::UpdateTutorialHint() {
    if (!tutorialHint) {
        return;
    }
    // The configs are refreshed before the checks below, so the hint has current values even on a
    // call that ends up hiding it.
    if (GameplayModel* model = view->GetGameplayModel(); model && model->tutorialHintConfigProvider) {
        tutorialHint->RefreshConfigs(*model);
    }
    const hud::ITutorialService* tutorial = view->TutorialService();
    const InputState* input = view->GetInputState();
    // The shot and placing tests repeat those of UpdateTarget, so the hint stays hidden then even
    // if this is called by itself.
    if (view->CurrentMode() != GameMode::Tutorial || !tutorial || !tutorial->IsTutorialActive() || !gameManager ||
        gameManager->onShot || (input && input->Mode == InputMode::PlacingCueBall)) {
        tutorialHint->Hide();
        return;
    }
    tutorialHint->Update(tutorial->CurrentStep(), *gameManager, AimDirection());
}

// Does nothing when no hint was created, so callers needn't know whether there is one.
void AimVisualizerModule::SetTutorialHintEnabled(hud::TutorialStep step, bool enabled) {
    if (tutorialHint) {
        tutorialHint->SetEnabled(step, enabled);
    }
}

} // namespace match
