/*
 * Answers a shot locally during the tutorial instead of sending it to a server. SendShot starts a
 * routine that waits for the table to settle, has the tutorial service judge the shot, swaps in a
 * fresh layout and calls back with a JSON acknowledgement. Delayed follow-ups then move to the
 * next step or show the tutorial UI again. The state pointer is shared by these stages:
 * RequestState and TutorialState return whichever layout the last answered shot left there.
 */
#include "match/modes/TutorialShotSyncService.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/LocalShotSyncService.h"
#include "match/view/IPoolGameView.h"
#include "sim/game/PoolGameManager.h"

namespace match {

using hud::TutorialStep;

TutorialShotSyncService::TutorialShotSyncService(sim::PoolGameManager& gameManager, IPoolGameView& gameView,
                                                 MatchRootPtr tutorialState, hud::ITutorialService& tutorialService)
    : gameManager(gameManager), gameView(gameView), tutorialService(tutorialService),
      tutorialState(std::move(tutorialState)) {}

void TutorialShotSyncService::SendShot(const GameSockets::PoolShot& shot, AckCallback callback, bool isBotMove) {
    (void)isBotMove;
    routines.Start(AnswerShot(shot, std::move(callback)));
}

// Shot and callback are taken by value because the routine outlives the SendShot call that started
// it, and references would dangle after the first wait.
engine::Routine TutorialShotSyncService::AnswerShot(GameSockets::PoolShot shot, AckCallback callback) {
    if (tutorialState->state) {
        tutorialState->state->moveToPerform = shot;
    }
    co_await engine::WaitFor([this] { return !gameManager.onShot; });
    // The step is read once, after the balls have stopped, so the layout, the verdict and the
    // follow-up all refer to the same step even if the service moves on during the callback.
    const TutorialStep step = tutorialService.CurrentStep();
    if (!tutorialService.IsTutorialActive()) {
        // Between a phase's last success and its popup there is no step to judge: the shot is taken as played
        // and answered with the layout as it stands.
        if (tutorialState->state) {
            tutorialState->state->lastPerformedMove = shot;
        }
        tutorialState->isValid = true;
        tutorialState->forceRetry = false;
        if (callback) {
            Acknowledgement ack = Acknowledgement::object();
            ack["ack"] = true;
            ack["data"] = pool::json::ToJson(*tutorialState);
            ack["error"] = Acknowledgement();
            callback(ack);
        }
        co_return;
    }
    // The new layout replaces the pointer before the verdict is written, so isValid, forceRetry
    // and lastPerformedMove land on the state that is sent back.
    tutorialState = MatchRootBuilder::BuildTutorialLayout(step, *tutorialState);
    const bool valid = tutorialService.ValidateShot(step, shot);
    tutorialState->isValid = valid;
    if (valid) {
        tutorialState->state->shotNumber = gameManager.shotNumber;
    } else {
        tutorialState->forceRetry = true;
    }
    tutorialState->state->lastPerformedMove = shot;
    if (callback) {
        Acknowledgement ack = Acknowledgement::object();
        // "ack" is true for a refused shot as well; the refusal travels in "error" and in the
        // flags of the data.
        ack["ack"] = true;
        ack["data"] = pool::json::ToJson(*tutorialState);
        ack["error"] = valid ? Acknowledgement() : Acknowledgement(LocalShotSyncService::kMoveIsNotValid);
        callback(ack);
    }
    if (valid) {
        OnShotSuccess(step);
    } else {
        OnShotFailure(step);
    }
}

engine::Routine TutorialShotSyncService::After(float seconds, std::function<void()> action) {
    co_await engine::WaitForSeconds(seconds);
    action();
}

void TutorialShotSyncService::OnShotSuccess(TutorialStep step) {
    engine::Log::Info(engine::Format("✅ Tutorial Shot Success: {0}", hud::ToString(step)));
    // The two closing steps record completion at once and delay only the popup by a second, so
    // progress does not depend on that timer finishing.
    if (step == TutorialStep::Shot5_Distance) {
        const sim::SkillLevel level = tutorialService.CalculatePerformance();
        tutorialService.MarkComplete(level);
        engine::Log::Info(engine::Format("🎓 Tutorial Complete! Level: {0}", sim::ToString(level)));
        routines.Start(After(1.0f, [this] { gameView.ShowTutorialCompletionPopup(); }));
    } else if (step == TutorialStep::Pro_Shot9_Carrom) {
        tutorialService.MarkProComplete();
        engine::Log::Info("🎓 Pro Tutorial Complete!");
        routines.Start(After(1.0f, [this] { gameView.ShowAdvancedCompletionPopup(); }));
    } else {
        // Next may have moved on within the second: advance only from the step that passed.
        routines.Start(After(1.0f, [this, step] {
            if (tutorialService.CurrentStep() == step) {
                tutorialService.NextStep();
            }
            // Runs whether or not the step was advanced here, so the UI also returns when the
            // player has already moved on.
            gameView.ShowTutorialUI();
        }));
    }
}

// The step is not advanced, so the next shot is judged against the same one. The UI returns after
// five seconds, against one after a success.
void TutorialShotSyncService::OnShotFailure(TutorialStep step) {
    engine::Log::Info(engine::Format("❌ Tutorial Shot Failed: {0}", hud::ToString(step)));
    routines.Start(After(5.0f, [this] { gameView.ShowTutorialUI(); }));
}

void TutorialShotSyncService::RequestState(MatchRootCallback callback) {
    if (callback) {
        callback(tutorialState);
    }
}

} // namespace match
