#pragma once

namespace sim {

class PoolGameManager;
class PoolPlayer;

// Eight-ball rules, applied once at the end of every shot.
class PoolTurnResolver {
public:
    explicit PoolTurnResolver(PoolGameManager& gm) : gm(gm) {}

    void HandleEndTurn();
    void Decide();
    void CheckForPlayersReaching8();
    bool ShouldDeclare() const;
    bool FirstShot8BallPocket() const;

private:
    PoolPlayer* Opponent() const;
    void PassTurn();

    PoolGameManager& gm;
};

} // namespace sim
