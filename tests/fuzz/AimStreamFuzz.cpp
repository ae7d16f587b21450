// The opponent's aim stream as the socket hands it on, from any text: read as a cast, taken by the aim replay and
// replayed for two thirds of a second on a table with its cue ball. Nothing else may happen.
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "match/cast/CastVisualizer.h"
#include "match/view/InputState.h"
#include "sim/game/PoolGameManager.h"
#include "sim/state/InterfaceObjectsJson.h"
#include "json/Json.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::ManualClock clock;
    static engine::Application app{&clock};
    static const bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    auto cast = pool::json::Parse<GameSockets::CastRoot>(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!cast.Ok()) {
        return 0;
    }
    sim::PoolGameManager table("Online");
    if (!table.InitializeBallsFromLayout({0, 8}, {0, std::int64_t{1} << 31}, {0, 0}).Ok()) {
        return 0;
    }
    match::InputState input;
    match::CastVisualizer replay(nullptr, table, input);
    int updates = 0;
    replay.OnCastUpdate = [&updates] { ++updates; };
    replay.OnServerCast(cast.Value());
    for (int i = 0; i < 40; ++i) {
        app.Step(1.0 / 60);
        replay.Update();
    }
    return 0;
}
