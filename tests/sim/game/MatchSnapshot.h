#pragma once

#include <vector>

#include "sim/game/PoolGameManager.h"
#include "sim/state/InterfaceObjectsJson.h"

namespace simtest {

inline GameSockets::Player PayloadPlayer(int index, const std::string& name, bool isBot) {
    GameSockets::Player p;
    p.id = "u-" + std::to_string(index);
    p.index = index;
    p.isBot = isBot;
    p.profile = GameSockets::Profile{};
    p.profile->name = name;
    p.profile->level = 3 + index;
    return p;
}

// The match state a server would send for this table: balls in live-list order with raw positions,
// pocketed balls in pocketing order, players 1 and 2, the turn, groups and rules state.
inline GameSockets::MatchRoot SnapshotOf(const sim::PoolGameManager& gm) {
    GameSockets::MatchRoot m;
    m.isValid = true;
    m.status = "STARTED";
    m.players = std::vector<GameSockets::Player>{PayloadPlayer(1, "one", false), PayloadPlayer(2, "two", false)};
    m.nowPlaying = gm.turnPlayer != nullptr ? gm.turnPlayer->index : 1;
    m.winner = gm.winner;
    GameSockets::PoolState s;
    s.declaredPocket = gm.declaredPocket;
    s.shotNumber = gm.shotNumber;
    s.p1Color = gm.players.size() > 0 ? gm.players[0].colorType : sim::ColorType::Open;
    s.p2Color = gm.players.size() > 1 ? gm.players[1].colorType : sim::ColorType::Open;
    s.tableType = gm.state;
    s.onTableBalls.emplace();
    s.ballPositionsX.emplace();
    s.ballPositionsY.emplace();
    for (const sim::PoolBall* b : gm.balls) {
        s.onTableBalls->push_back(b->Id);
        s.ballPositionsX->push_back(b->Position.RawX);
        s.ballPositionsY->push_back(b->Position.RawY);
    }
    s.pocketedBalls.emplace();
    for (const sim::PoolBall* b : gm.allPocketedBalls) {
        s.pocketedBalls->push_back(b->Id);
    }
    s.ballInHand = gm.ballInHand;
    m.state = s;
    return m;
}

// A shot as it travels: the cue ball's spot when struck and the raw strike.
inline GameSockets::PoolShot ShotOf(const sim::PoolGameManager& gm, sim::F64Vec2 power, sim::F64 top, sim::F64 side) {
    GameSockets::PoolShot s;
    s.declaredPocket = gm.declaredPocket;
    s.shotNumber = gm.shotNumber + 1;
    s.cueBallX = gm.cueBall->Position.RawX;
    s.cueBallY = gm.cueBall->Position.RawY;
    s.shotDirectionX = power.RawX;
    s.shotDirectionY = power.RawY;
    s.topSpin = top.Raw;
    s.sideSpin = side.Raw;
    return s;
}

// Replays a shot: cue ball to its spot, then the same strike.
inline void Replay(sim::PoolGameManager& gm, const GameSockets::PoolShot& s) {
    gm.cueBall->Position = sim::F64Vec3(s.cueBallX, s.cueBallY, 0);
    gm.StrikeCueBall(sim::F64Vec2(s.shotDirectionX, s.shotDirectionY), sim::F64(s.topSpin), sim::F64(s.sideSpin));
}

} // namespace simtest
