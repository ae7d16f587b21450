// A match state from any text loaded into a table the way the client does (a layout first for training), then
// a few steps, the state's own shot and the steps after it: a bad state is refused with an error and leaves the
// table usable; a state that loads plays without reading or writing out of bounds.
#include "json/Json.h"
#include "sim/game/PoolGameManager.h"
#include "sim/state/InterfaceObjectsJson.h"
#include "sim/table/SimLog.h"

#include <cstdint>
#include <string_view>

namespace {

void Play(sim::PoolGameManager& gm, const GameSockets::MatchRoot& m) {
    for (int i = 0; i < 3; ++i) {
        gm.Update();
    }
    const GameSockets::PoolShot* shot = nullptr;
    if (m.state && m.state->moveToPerform) {
        shot = &*m.state->moveToPerform;
    } else if (m.state && m.state->lastPerformedMove) {
        shot = &*m.state->lastPerformedMove;
    }
    if (shot == nullptr || gm.cueBall == nullptr) {
        return;
    }
    gm.PlaceCueBall(sim::F64Vec3(shot->cueBallX, shot->cueBallY, std::int64_t{0}));
    gm.StrikeCueBall(sim::F64Vec2(shot->shotDirectionX, shot->shotDirectionY), sim::F64(shot->topSpin),
                     sim::F64(shot->sideSpin));
    for (int i = 0; i < 400 && gm.onShot; ++i) {
        gm.Update();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        sim::SimLog::SetSink([](std::string_view, sim::SimLog::Level) {});
        return true;
    }();
    (void)quiet;
    auto match = pool::json::Parse<GameSockets::MatchRoot>(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!match.Ok()) {
        return 0;
    }
    sim::PoolGameManager online("Online");
    if (online.LoadMatchState(match.Value()).Ok()) {
        Play(online, match.Value());
    }
    sim::PoolGameManager training("Training");
    if (training.InitializeBallsForTraining(match.Value()).Ok() && training.LoadMatchState(match.Value()).Ok()) {
        Play(training, match.Value());
    }
    return 0;
}
