#include "match/view/GameSyncModule.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "match/modes/IShotSyncService.h"
#include "match/view/IPoolGameView.h"
#include "match/view/ShotSender.h"
#include "sim/game/LiveOrder.h"
#include "sim/game/PoolGameManager.h"

#include <algorithm>

namespace match {

GameSyncModule::GameSyncModule(sim::PoolGameManager& gameManager, IShotSyncService& shotSyncService,
                               IPoolGameView& view)
    : _gameManager(gameManager), _gameView(view), _shotSyncService(shotSyncService),
      self_(std::make_shared<GameSyncModule*>(this)) {}

GameSyncModule::~GameSyncModule() { *self_ = nullptr; }

engine::Task<void> GameSyncModule::RequestStateAsync() {
    std::weak_ptr<GameSyncModule*> self = self_;
    _shotSyncService.RequestState([self](MatchRootPtr root) {
        auto alive = self.lock();
        if (alive && *alive) {
            (*alive)->HandleStateResponse(std::move(root));
        }
    });
    return engine::CompletedTask();
}

void GameSyncModule::HandleStateResponse(MatchRootPtr root) {
    if (!root) {
        OnSyncError.Raise("Received null match root");
        return;
    }
    engine::Log::Info("<color=yellow>--- GameSyncModule: Received State ---</color>");
    if (root->statusRecall == "TIMEDOUT") {
        return; // the socket's time-out push updates the clocks
    }
    if (root->statusRecall == "FINISHED" || root->winner.has_value()) {
        OnMatchEnded.Raise(root);
        return;
    }
    engine::Log::Info("HandleStateResponse is the sender");
    ApplyMatchState(std::move(root));
}

void GameSyncModule::ApplyMatchState(MatchRootPtr root) {
    if (root && root->state) {
        newestServerShot_ = std::max(newestServerShot_, root->state->shotNumber);
    }
    routines_.Start(Apply(std::move(root)));
}

// A state behind this table that predates a shot of ours still awaiting its answer, or a newer state already in
// (online shot numbers only grow), is late news: loading it would undo a shot the server keeps.
bool GameSyncModule::Outdated(int serverShot) const {
    if (sentShots_ != nullptr && sentShots_->AwaitsAnswerAbove(serverShot)) {
        return true;
    }
    return _gameView.CurrentMode() == GameMode::Online && newestServerShot_ > serverShot;
}

engine::Routine GameSyncModule::Apply(MatchRootPtr root) {
    if (!root) {
        co_return;
    }
    if (_gameManager.onShot) {
        engine::Log::Info("[GameSyncModule] GameManager is on shot, waiting...");
        co_await engine::WaitFor([this] { return !_gameManager.onShot; });
    }
    if (!root->state) {
        engine::Log::Info("[GameSyncModule] State is null!");
        OnSyncError.Raise("State Null");
        co_return;
    }
    const int server = root->state->shotNumber;
    const int local = _gameManager.shotNumber;
    if (server < local && Outdated(server)) {
        engine::Log::Info(engine::Format(
            "[GameSyncModule] Outdated state (Server: {0}, Local: {1}): a newer answer is due. Left alone.", server,
            local));
        co_return;
    }
    if (server == local && !PlayedAnotherShot(*root)) {
        engine::Log::Info("[GameSyncModule] Already in sync.");
    } else {
        if (server == local + 1) {
            engine::Log::Info("[GameSyncModule] One shot behind. Playing catch-up move...");
            _gameView.TurnOffHighlight();
            _gameView.TurnOffBallInHand();
            co_await PerformCatchUpShot(root);
        } else if (server == local) {
            engine::Log::Info(engine::Format(
                "[GameSyncModule] Out of sync (Server: {0}, Local: {1}, another shot). Hard syncing.", server, local));
        } else {
            engine::Log::Info(engine::Format("[GameSyncModule] Out of sync (Server: {0}, Local: {1}). Hard syncing.",
                                             server, local));
        }
        if (auto loaded = _gameManager.LoadMatchState(*root); !loaded.Ok()) {
            // The table keeps its state; the next state or request brings it in line.
            engine::Log::Error("[GameSyncModule] " + loaded.GetError().Text());
            OnSyncError.Raise(loaded.GetError().Text());
            co_return;
        }
        // The live list as the authority lists it, so this table breaks ties like the one that played.
        sim::FollowListedOrder(_gameManager, *root->state->onTableBalls);
        if (server != local + 1) {
            co_await engine::WaitEndOfFrame();
        }
    }
    IPoolGameView& view = _gameView; // a handler may end this module's set-up
    OnStateSynced.Raise(root);
    engine::Log::Info(
        engine::Format("[GameSyncModule] Sync Complete. My Turn: {0}", view.IsMyTurn() ? "True" : "False"));
}

// Equal shot numbers mean the same table only when both played the same shot last. This table can have struck
// another one under the server's number: its own shot, sent but not yet counted when an older state put the table
// back, is then struck again differently, and the server refuses the second while it keeps the first.
bool GameSyncModule::PlayedAnotherShot(const GameSockets::MatchRoot& root) const {
    const auto& move = root.state->lastPerformedMove;
    const auto& strike = _gameManager.lastStrike;
    if (!move || !strike) {
        return false;
    }
    return move->cueBallX != strike->from.RawX || move->cueBallY != strike->from.RawY ||
           move->shotDirectionX != strike->direction.RawX || move->shotDirectionY != strike->direction.RawY ||
           move->topSpin != strike->topSpin.Raw || move->sideSpin != strike->sideSpin.Raw;
}

engine::Routine GameSyncModule::PerformCatchUpShot(MatchRootPtr root) {
    const auto& move = root->state->lastPerformedMove;
    if (!move || _gameManager.cueBall == nullptr) {
        co_return; // the state is loaded directly
    }
    // The server's record of the shot, as raw values: the same deterministic shot the shooter played.
    _gameManager.cueBall->Position = sim::F64Vec3(move->cueBallX, move->cueBallY, std::int64_t{0});
    _gameManager.StrikeCueBall(sim::F64Vec2(move->shotDirectionX, move->shotDirectionY), sim::F64(move->topSpin),
                               sim::F64(move->sideSpin));
    co_await engine::WaitFor([this] { return !_gameManager.onShot; });
}

} // namespace match
