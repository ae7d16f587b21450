#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "sim/state/InterfaceObjects.h"

#include <map>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace match {

class GameplayModel;
class IGameProvider;
class IPoolGameView;
class PoolGameView;

// The cue shot trails of a match: at every match start one trail per player whose cue has an effect (a bot's by
// its cue, anyone else's by the effect its match profile names), under the cue ball's view; only the turn
// player's is shown. After the server's played states it tells the local player once per match when the effect
// went off because the charges ran out.
class CueShotEffectController final : public engine::Behaviour {
public:
    // The player's match updates hold a pack of that key with an amount above 0.
    static bool PlayerHasEffectCharges(const GameSockets::Player& player, const std::string& effectPackKey);

    // What the view's events and the match channel call.
    void OnMatchStart(const GameSockets::MatchRoot& root);
    void OnTurnChanged(bool isClientTurn);
    void OnMatchPlayed(const GameSockets::MatchRoot& root);

    // The trail of each player's index.
    const std::map<int, engine::Ref<engine::GameObject>>& PlayerTrails() const { return _playerTrails; }
    bool DepletionToastShown() const { return _depletionToastShownThisMatch; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine SpawnTrailsForAllPlayers();
    engine::Routine ShowTurnTrailNextFrame();
    void ActivateCurrentTurnTrail();
    void DestroyAllTrails();
    void CheckDepletionAfterShotAck(const std::string& cueKey, const GameSockets::MatchRoot& root);
    void RefreshHud(bool onlyIfChanged);
    void Unsubscribe();

    // The root view while it lives (a view that is not a scene object is the caller's to keep alive).
    IPoolGameView* View() const;

    IPoolGameView* _gameView = nullptr;
    engine::Ref<GameplayModel> _gameplayModel;
    std::shared_ptr<IGameProvider> _gameProvider;
    bool _depletionToastShownThisMatch = false;
    std::map<int, engine::Ref<engine::GameObject>> _playerTrails;

    engine::Ref<PoolGameView> events_;
    bool viewIsObject_ = false;
    engine::HandlerId gameStart_ = 0, changeTurn_ = 0, played_ = 0;
    bool subscribed_ = false;
};

} // namespace match
