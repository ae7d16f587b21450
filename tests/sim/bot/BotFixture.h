/*
 * Gives bot tests a table filled from a stored match and a way to read the log. LoadBotFixture
 * parses the JSON, checks that the needed parts are there, lays the balls, and only then fills in
 * players and rules state. A problem on the way is thrown as std::runtime_error, so a broken
 * fixture cannot pass as a half-filled table. LogCapture replaces the static log sink while it
 * lives.
 */
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "json/Json.h"
#include "sim/state/InterfaceObjectsJson.h"

#include "BotTestTable.h"
#include "sim/table/SimLog.h"

namespace sim::test {

// Loads a match-state fixture (the server's match JSON) into a fresh table the way the state loader does:
// layout, players, turn player, rules state, shot count, called pocket, groups and ball in hand.
inline std::unique_ptr<BotTestTable> LoadBotFixture(const std::string& name) {
    const std::string path = std::string(POOL_SOURCE_DIR) + "/tests/sim/fixtures/bot/" + name + ".json";
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("missing fixture " + path);
    }
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = pool::json::Parse<GameSockets::MatchRoot>(text.str());
    if (!parsed.Ok()) {
        throw std::runtime_error(name + ": " + parsed.GetError().Text());
    }
    const GameSockets::MatchRoot& root = parsed.Value();
    // These optional parts are dereferenced below without another check, and the two colours need
    // at least two players.
    if (!root.state || !root.state->onTableBalls || !root.state->ballPositionsX || !root.state->ballPositionsY ||
        !root.players || root.players->size() < 2 || !root.nowPlaying) {
        throw std::runtime_error(name + ": incomplete match state");
    }
    const GameSockets::PoolState& s = *root.state;
    auto t = std::make_unique<BotTestTable>();
    if (auto laid = t->InitializeBallsFromLayout(*s.onTableBalls, *s.ballPositionsX, *s.ballPositionsY); !laid.Ok()) {
        throw std::runtime_error(laid.GetError().Text());
    }
    // Colour and name are only placeholders here; the colours of the first two players follow from
    // the match state.
    for (const GameSockets::Player& p : *root.players) {
        t->players.emplace_back(ColorType::Open, "", p.index, p.isBot);
    }
    t->players[0].colorType = s.p1Color;
    t->players[1].colorType = s.p2Color;
    // Runs after the last emplace_back, because a growing vector would move the players and leave
    // turnPlayer dangling. The player is found by its index value, not by its place in the list.
    for (PoolPlayer& p : t->players) {
        if (p.index == *root.nowPlaying) {
            t->turnPlayer = &p;
        }
    }
    t->state = s.tableType;
    t->shotNumber = s.shotNumber;
    t->declaredPocket = s.declaredPocket;
    t->ballInHand = s.ballInHand;
    return t;
}

// Collects the simulation's log lines while alive.
class LogCapture {
public:
    // The sink holds `this`, which is why copying is deleted. Nested captures must end in reverse
    // order, as each one restores the sink it found.
    LogCapture() {
        previous = SimLog::SetSink([this](std::string_view line, SimLog::Level) { lines += std::string(line) + "\n"; });
    }
    ~LogCapture() { SimLog::SetSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string lines;

private:
    SimLog::Sink previous;
};

} // namespace sim::test
