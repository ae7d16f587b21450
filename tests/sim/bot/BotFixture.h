#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "BotTestTable.h"
#include "sim/table/SimLog.h"

namespace sim::test {

// Loads a match-state fixture (the server's match JSON, only the members the table needs) into a fresh
// table the way the state loader does: layout, players, turn player, rules state, shot count, groups.
inline std::unique_ptr<BotTestTable> LoadBotFixture(const std::string& name) {
    const std::string path = std::string(POOL_SOURCE_DIR) + "/tests/sim/fixtures/bot/" + name + ".json";
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("missing fixture " + path);
    }
    const nlohmann::json root = nlohmann::json::parse(in);
    const nlohmann::json& s = root.at("state");
    auto t = std::make_unique<BotTestTable>();
    if (auto error = t->InitializeBallsFromLayout(s.at("onTableBalls").get<std::vector<int>>(),
                                                  s.at("ballPositionsX").get<std::vector<int64_t>>(),
                                                  s.at("ballPositionsY").get<std::vector<int64_t>>())) {
        throw std::runtime_error(*error);
    }
    for (const auto& p : root.at("players")) {
        t->players.emplace_back(ColorType::Open, "", p.at("index").get<int>(), p.value("isBot", false));
    }
    t->players[0].colorType = static_cast<ColorType>(s.at("p1Color").get<int>());
    t->players[1].colorType = static_cast<ColorType>(s.at("p2Color").get<int>());
    const int now = root.at("nowPlaying").get<int>();
    for (PoolPlayer& p : t->players) {
        if (p.index == now) {
            t->turnPlayer = &p;
        }
    }
    t->state = s.at("tableType").get<std::string>();
    t->shotNumber = s.at("shotNumber").get<int>();
    t->declaredPocket = s.at("declaredPocket").get<int>();
    t->ballInHand = s.at("ballInHand").get<bool>();
    return t;
}

// Collects the simulation's log lines while alive.
class LogCapture {
public:
    LogCapture() {
        previous = SimLog::SetSink([this](std::string_view line) { lines += std::string(line) + "\n"; });
    }
    ~LogCapture() { SimLog::SetSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string lines;

private:
    SimLog::Sink previous;
};

} // namespace sim::test
