#pragma once
// Small helpers to build match documents for a test and to compare tables by their raw state.

#include "sim/game/PoolGameManager.h"
#include "sim/game/TableStateHash.h"
#include "sim/state/InterfaceObjects.h"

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

} // namespace match::testing
