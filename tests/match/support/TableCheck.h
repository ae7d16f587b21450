#pragma once
// Small helpers to build match documents for a test and to compare tables by their raw state.

#include "sim/game/PoolGameManager.h"
#include "sim/game/TableStateHash.h"
#include "sim/state/InterfaceObjects.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace match::testing {

// What two clients must agree on: the live list in order with raw positions, the pocketed lists, the counters.
struct TableView {
    std::vector<int> ids;
    std::vector<std::int64_t> xs;
    std::vector<std::int64_t> ys;
    std::vector<int> pocketed;
    int shotNumber = 0;
    int turn = 0;
    bool ballInHand = false;
    std::string state;
    bool operator==(const TableView&) const = default;
};

inline TableView TableOf(const sim::PoolGameManager& gm) {
    TableView t;
    for (const sim::PoolBall* b : gm.balls) {
        t.ids.push_back(b->Id);
        t.xs.push_back(b->Position.RawX);
        t.ys.push_back(b->Position.RawY);
    }
    for (const sim::PoolBall* b : gm.allPocketedBalls) {
        t.pocketed.push_back(b->Id);
    }
    t.shotNumber = gm.shotNumber;
    t.turn = gm.turnPlayer != nullptr ? gm.turnPlayer->index : 0;
    t.ballInHand = gm.ballInHand;
    t.state = gm.state;
    return t;
}

inline std::ostream& operator<<(std::ostream& out, const TableView& t) {
    out << "{shot " << t.shotNumber << ", turn " << t.turn << (t.ballInHand ? ", in hand" : "") << ", " << t.state
        << ", balls";
    for (std::size_t i = 0; i < t.ids.size(); ++i) {
        out << " " << t.ids[i] << "@(" << t.xs[i] << "," << t.ys[i] << ")";
    }
    out << ", pocketed";
    for (int id : t.pocketed) {
        out << " " << id;
    }
    return out << "}";
}

// A match with two players (index 1 "p1", index 2 "p2", the second a bot when asked) on a given layout.
inline std::shared_ptr<GameSockets::MatchRoot> MakeMatch(const std::vector<int>& ids,
                                                         const std::vector<std::int64_t>& xs,
                                                         const std::vector<std::int64_t>& ys, int nowPlaying = 1,
                                                         int shotNumber = 0, bool secondIsBot = false) {
    auto root = std::make_shared<GameSockets::MatchRoot>();
    root->matchId = "m-1";
    root->status = "STARTED";
    root->statusRecall = "STARTED";
    root->turnDuration = 30;
    root->extraTime = 60;
    root->updatedAt = 1700000000000;
    root->turnStartedAt = 1700000000000;
    std::vector<GameSockets::Player> players(2);
    players[0].id = "p1";
    players[0].index = 1;
    players[1].id = "p2";
    players[1].index = 2;
    players[1].isBot = secondIsBot;
    root->players = players;
    root->nowPlaying = nowPlaying;
    GameSockets::PoolState state;
    state.tableType = "OpenTable";
    state.declaredPocket = -1;
    state.shotNumber = shotNumber;
    state.onTableBalls = ids;
    state.ballPositionsX = xs;
    state.ballPositionsY = ys;
    state.pocketedBalls = std::vector<int>{};
    root->state = state;
    return root;
}

// Table units as a raw value, as the builders convert them.
inline std::int64_t R(float meters) { return static_cast<std::int64_t>(meters * 4294967296.0f); }

// A late table from `baseline`: the black 0.2 before the pocket `pocket` (its centre), the cue ball 0.4 behind it on
// the line to the pocket, one solid elsewhere, `nowPlaying` on turn with the groups given (a player on the black has
// called that pocket). `aim` is set to the direction from the cue ball to the pocket.
inline std::shared_ptr<GameSockets::MatchRoot> BlackBeforeAPocket(const GameSockets::MatchRoot& baseline,
                                                                  float pocketX, float pocketY, int nowPlaying,
                                                                  sim::ColorType p1, sim::ColorType p2, float& aimX,
                                                                  float& aimY) {
    const float len = std::hypot(pocketX, pocketY);
    const float dx = -pocketX / len, dy = -pocketY / len; // from the pocket towards the centre
    aimX = -dx;
    aimY = -dy;
    auto root = std::make_shared<GameSockets::MatchRoot>(baseline);
    GameSockets::PoolState& s = *root->state;
    s.onTableBalls = std::vector<int>{0, 8, 1};
    s.ballPositionsX = std::vector<std::int64_t>{R(pocketX + 0.6f * dx), R(pocketX + 0.2f * dx), R(0.9f)};
    s.ballPositionsY = std::vector<std::int64_t>{R(pocketY + 0.6f * dy), R(pocketY + 0.2f * dy), R(0.4f)};
    s.pocketedBalls = std::vector<int>{2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
    s.tableType = "Decided";
    s.p1Color = p1;
    s.p2Color = p2;
    s.shotNumber = 9;
    s.declaredPocket = (nowPlaying == 1 ? p1 : p2) == sim::ColorType::Black ? 0 : -1;
    s.ballInHand = false;
    s.firstShot = false;
    root->nowPlaying = nowPlaying;
    return root;
}

} // namespace match::testing
