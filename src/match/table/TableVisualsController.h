#pragma once

namespace sim {
class PoolGameManager;
}

namespace match {

class AimVisualizerModule;
class GameplayModel;
class InputState;

// The pocket-call circles and the ball-in-hand cursor.
class TableVisualsController {
public:
    TableVisualsController(GameplayModel* model, sim::PoolGameManager* manager, InputState* input,
                           AimVisualizerModule* aimVisualizer);

    // Every frame once the groups are decided.
    void UpdatePocketUI();
    void TurnOffBallInHand();
    void ResetVisuals();
    void UpdateBallInHandCursor(bool forceShowHand);

private:
    GameplayModel* _model;
    sim::PoolGameManager* _manager;
    InputState* _input;
    AimVisualizerModule* _aimVisualizer;
};

} // namespace match
