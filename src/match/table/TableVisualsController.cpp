/*
 * Brings the pocket markers and the ball-in-hand cursor in line with the game manager's state.
 * UpdatePocketUI is the main path: it reads the declared pocket and the shot state, then calls the
 * cursor and reset methods as needed. Nothing is remembered between calls, so repeating one with
 * unchanged state is harmless.
 */
#include "match/table/TableVisualsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "match/aim/AimVisualizerModule.h"
#include "match/view/GameplayModel.h"
#include "match/view/InputState.h"
#include "sim/game/PoolGameManager.h"

namespace match {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    // Objects already in the wanted state are left alone, so frequent calls cause no needless
    // switching.
    if (engine::GameObject* g = go.Get(); g && g->ActiveSelf() != active) {
        g->SetActive(active);
    }
}

} // namespace

TableVisualsController::TableVisualsController(GameplayModel* model, sim::PoolGameManager* manager, InputState* input,
                                               AimVisualizerModule* aimVisualizer)
    : _model(model), _manager(manager), _input(input), _aimVisualizer(aimVisualizer) {}

void TableVisualsController::UpdatePocketUI() {
    if (!_model || !_manager) {
        return;
    }
    SetActive(_model->allDecelerationCircles, _manager->ShouldDeclare());
    const int declared = _manager->declaredPocket;
    if (declared != -1) {
        // -1 means no pocket is declared; the range test also covers a number for which the scene
        // built no marker.
        if (declared >= 0 && declared < static_cast<int>(_model->targetCircles.size())) {
            SetActive(_model->targetCircles[static_cast<size_t>(declared)], true);
        }
        // With a pocket declared, the cursor follows the cue ball until the shot is on; then the
        // cursor, highlight and aim highlight are cleared.
        if (!_manager->onShot) {
            UpdateBallInHandCursor(false);
        } else {
            ResetVisuals();
            TurnOffBallInHand();
        }
    } else {
        // Without a declared pocket the called markers are switched off, which also removes the
        // one from an earlier call.
        for (const auto& circle : _model->targetCircles) {
            SetActive(circle, false);
        }
    }
}

void TableVisualsController::TurnOffBallInHand() {
    if (_model) {
        SetActive(_model->ballInHandCursor, false);
    }
}

void TableVisualsController::ResetVisuals() {
    if (_model) {
        SetActive(_model->highlight, false);
    }
    if (_aimVisualizer) {
        _aimVisualizer->ClearHighlight();
    }
}

void TableVisualsController::UpdateBallInHandCursor(bool forceShowHand) {
    if (!_model || !_manager || !_manager->cueBall) {
        return;
    }
    if (engine::GameObject* cursor = _model->ballInHandCursor.Get()) {
        const sim::F64Vec3& p = _manager->cueBall->Position;
        cursor->GetTransform()->SetPosition({p.X().Float(), p.Y().Float(), p.Z().Float()});
        SetActive(_model->ballInHandCursor, true);
    }
    // An unknown own index or a missing turn player counts as not being this player's turn.
    const bool mine = _model->myServerIndex.has_value() && _manager->turnPlayer != nullptr &&
                      *_model->myServerIndex == _manager->turnPlayer->index;
    const bool placing = _input && _input->Mode == InputMode::PlacingCueBall;
    SetActive(_model->ballInHandCircle, mine && placing);
    // In the player's own turn with ball in hand, the hand shows before placing and the circle
    // during it. In the opponent's turn both stay off, unless forceShowHand brings up the hand.
    SetActive(_model->ballInHandHand, forceShowHand || (mine && !placing && _manager->ballInHand));
}

} // namespace match
