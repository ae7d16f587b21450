/*
 * Copies the live table of a PoolGameManager into a PoolState and tells whether the eight went
 * down on shot 1; both functions only read the manager.
 */
#include "sim/game/TableSnapshot.h"

#include "sim/game/PoolGameManager.h"

namespace sim {

void WriteTableState(const PoolGameManager& gm, GameSockets::PoolState& state) {
    std::vector<int> ids;
    std::vector<std::int64_t> xs;
    std::vector<std::int64_t> ys;
    // The three arrays grow together, so one index means the same ball in each. A pocketed ball is
    // skipped here even while it is still in the live list.
    for (const PoolBall* b : gm.balls) {
        if (!b->IsPocketed) {
            ids.push_back(b->Id);
            xs.push_back(b->Position.RawX);
            ys.push_back(b->Position.RawY);
        }
    }
    state.onTableBalls = std::move(ids);
    state.ballPositionsX = std::move(xs);
    state.ballPositionsY = std::move(ys);
    std::vector<int> pocketed;
    for (const PoolBall* b : gm.allPocketedBalls) {
        pocketed.push_back(b->Id);
    }
    state.pocketedBalls = std::move(pocketed);
    state.tableType = gm.state;
    state.declaredPocket = gm.declaredPocket;
    state.shotNumber = gm.shotNumber;
    state.ballInHand = gm.ballInHand;
    // Without two players the colours already in `state` stay.
    if (gm.players.size() >= 2) {
        state.p1Color = gm.players[0].colorType;
        state.p2Color = gm.players[1].colorType;
    }
}

bool EightOnOpeningShot(const PoolGameManager& gm) {
    if (gm.shotNumber != 1) {
        return false;
    }
    for (const PoolBall* b : gm.allPocketedBalls) {
        if (b->Id == 8) {
            return true;
        }
    }
    return false;
}

} // namespace sim
