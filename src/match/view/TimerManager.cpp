/*
 * Answers once per frame whether a fetch of the match state is due. One timer serves both turns:
 * it grows while no shot is running and is zeroed by each true answer, so every wait starts anew
 * after a request.
 */
#include "match/view/TimerManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/view/GameplayModel.h"
#include "match/view/IPoolGameView.h"
#include "match/view/PlayerIconVisualizerUI.h"
#include "sim/game/PoolGameManager.h"

namespace match {

void TimerManager::Reset() {
    waitTimer = 0;
    getTimeoutIn5Second = false;
}

bool TimerManager::ShouldRequestState(bool myTurn, const sim::PoolGameManager& gameManager,
                                      const GameplayModel& gameplayModel) {
    const GameMode mode = gameplayModel.gameView != nullptr ? gameplayModel.gameView->CurrentMode() : GameMode::Online;
    if (gameManager.onShot || mode == GameMode::Training || mode == GameMode::Tutorial) {
        return false;
    }
    // Frames spent in a shot or in the training and tutorial modes return above, so they add
    // nothing to the wait.
    waitTimer += engine::Time::DeltaTime();
    if (myTurn) {
        const PlayerIconVisualizerUI* icon = gameplayModel.player1Icon.Get();
        if (icon == nullptr) {
            return false;
        }
        // The flag keeps this to one request until Reset or ResetTimeoutFlag; with it set and the
        // red bar still filled, waitTimer may reach 9 and the answer stays false.
        if (icon->GreenFill() <= 0 && waitTimer > 5 && !getTimeoutIn5Second) {
            getTimeoutIn5Second = true;
            engine::Log::Info("<color=yellow>--------- Match Timeout In Your Turn, Try To Get One Match State "
                              "---------</color>");
            waitTimer = 0;
            return true;
        }
        if (icon->RedFill() <= 0 && waitTimer > 5) {
            engine::Log::Info("<color=yellow>--------- Match Finished In Your Turn, Try To Get Match State Every 5 "
                              "Second ---------</color>");
            waitTimer = 0;
            return true;
        }
        return false;
    }
    // With no turn player, or isBot unset, this counts as a human opponent.
    const bool botOnTurn = gameManager.turnPlayer != nullptr && gameManager.turnPlayer->isBot.value_or(false);
    if (waitTimer > 3 && !botOnTurn) {
        engine::Log::Info("<color=yellow>--------- Waited for server 3s, requesting match state ---------</color>");
        waitTimer = 0;
        return true;
    }
    return false;
}

} // namespace match
