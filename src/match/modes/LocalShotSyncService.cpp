#include "match/modes/LocalShotSyncService.h"

#include "match/layouts/MatchRootBuilder.h"
#include "match/view/GameplayModel.h"
#include "match/view/IPoolGameView.h"
#include "match/view/PlayerIconVisualizerUI.h"
#include "net/socket/MorvixExtensions.h"
#include "sim/game/PoolGameManager.h"
#include "sim/math/FloatToInt.h"

namespace match {

namespace {

Acknowledgement MakeAck(const GameSockets::MatchRoot& data, bool valid) {
    Acknowledgement ack = Acknowledgement::object();
    ack["ack"] = true;
    ack["data"] = pool::json::ToJson(data);
    ack["error"] = valid ? Acknowledgement() : Acknowledgement(LocalShotSyncService::kMoveIsNotValid);
    return ack;
}

} // namespace

LocalShotSyncService::LocalShotSyncService(sim::PoolGameManager& gameManager, IPoolGameView& gameView,
                                           MatchRootPtr gameState)
    : gameManager(gameManager), gameView(gameView), gameState(std::move(gameState)) {}

void LocalShotSyncService::SendShot(const GameSockets::PoolShot& shot, AckCallback callback, bool isBotMove) {
    (void)isBotMove; // a bot's shot is answered like any other
    routines.Start(AnswerShot(shot, std::move(callback)));
}

engine::Routine LocalShotSyncService::AnswerShot(GameSockets::PoolShot shot, AckCallback callback) {
    // The root view struck the shot just before sending it: answer once it has come to rest and the rules ran.
    co_await engine::WaitFor([this] { return !gameManager.onShot; });
    gameState = CreateMockMatchRoot();
    const bool valid = gameState->isValid;
    if (valid && gameState->state) {
        gameState->state->lastPerformedMove = shot;
    }
    if (callback) {
        callback(MakeAck(*gameState, valid));
    }
}

float LocalShotSyncService::RemainingExtraTime(int playerIndex) const {
    const GameplayModel* model = gameView.GetGameplayModel();
    const PlayerIconVisualizerUI* icon = nullptr;
    if (model != nullptr) {
        // Local play: the local player has index 1 and the first clock, the opponent the second.
        icon = playerIndex == 1 ? model->player1Icon.Get() : model->player2Icon.Get();
    }
    if (icon != nullptr) {
        return icon->currentRedTime;
    }
    // Without the clocks (a scene without icons) the state's own account stands.
    if (gameState->players) {
        for (const GameSockets::Player& p : *gameState->players) {
            if (p.index == playerIndex) {
                return gameState->extraTime - static_cast<float>(p.usedExtraTime);
            }
        }
    }
    return gameState->extraTime;
}

MatchRootPtr LocalShotSyncService::CreateMockMatchRoot() const {
    const std::int64_t now = MorvixExtensions::UTCNowWithOffset();
    // Used extra time by player index (1 and 2; entry 0 unused).
    std::vector<int> usedExtraTime(3, 0);
    const int extra = sim::FloatToInt<int>(gameState->extraTime);
    for (int index = 1; index <= 2; ++index) {
        usedExtraTime[static_cast<std::size_t>(index)] = extra - sim::FloatToInt<int>(RemainingExtraTime(index));
    }
    const int nowPlaying = gameManager.turnPlayer != nullptr ? gameManager.turnPlayer->index : 1;
    return MatchRootBuilder::BuildFromBaseline(*gameState, gameManager, nowPlaying, now, now, &usedExtraTime);
}

void LocalShotSyncService::RequestState(MatchRootCallback callback) {
    const std::int64_t now = MorvixExtensions::UTCNowWithOffset();
    const int turnIndex = gameManager.turnPlayer != nullptr ? gameManager.turnPlayer->index : 1;
    const float remaining = RemainingExtraTime(turnIndex == 1 ? 1 : 2);
    const std::int64_t allowed =
        static_cast<std::int64_t>(sim::FloatToInt<int>(remaining + gameState->turnDuration)) * 1000;
    if (gameState->turnStartedAt && now - *gameState->turnStartedAt > allowed) {
        gameState->status = "FINISHED";
        gameState->statusRecall = "FINISHED";
        // The other player wins on time, as the server decides a time-out.
        gameState->endCause = GameSockets::MatchEndingCauseEnum::TURN_TIMEOUT;
        if (gameState->players) {
            for (const GameSockets::Player& p : *gameState->players) {
                if (p.index != turnIndex) {
                    gameState->winner = p.index;
                    break;
                }
            }
        }
    }
    if (callback) {
        callback(gameState);
    }
}

} // namespace match
