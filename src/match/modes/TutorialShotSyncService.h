#pragma once

#include "engine/task/Routine.h"
#include "match/tutorial/ITutorialService.h"
#include "match/modes/IShotSyncService.h"

namespace sim {
class PoolGameManager;
}

namespace match {

class IPoolGameView;

// Tutorial: a shot is judged by the tutorial service once it has come to rest and answered with the current
// step's fresh layout; a failed shot is refused without a notice, so the step is played again.
class TutorialShotSyncService final : public IShotSyncService {
public:
    TutorialShotSyncService(sim::PoolGameManager& gameManager, IPoolGameView& gameView, MatchRootPtr tutorialState,
                            hud::ITutorialService& tutorialService);

    void SendShot(const GameSockets::PoolShot& shot, AckCallback callback, bool isBotMove) override;
    void RequestState(MatchRootCallback callback) override;

    const MatchRootPtr& TutorialState() const { return tutorialState; }

private:
    engine::Routine AnswerShot(GameSockets::PoolShot shot, AckCallback callback);
    void OnShotSuccess(hud::TutorialStep step);
    void OnShotFailure(hud::TutorialStep step);
    engine::Routine After(float seconds, std::function<void()> action);

    sim::PoolGameManager& gameManager;
    IPoolGameView& gameView;
    hud::ITutorialService& tutorialService;
    MatchRootPtr tutorialState;
    engine::RoutineRunner routines; // last: its routines end before the rest goes
};

} // namespace match
