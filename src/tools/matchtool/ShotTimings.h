#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Sets the lines of two `matchtool --online --timestamps` runs of one match side by side, shot by shot, with the
// server's shot log: when the shooter struck, when the other client took in the server's push of the shot, when
// its table held the state after it. A run the two clients or the server disagree on gives no figures, only the
// reason.
struct ShotTiming {
    int shotNumber = 0;
    int shooter = 0;          // 0: the first run struck it, 1: the second
    double strikeMs = 0;      // the shooter strikes (the strike the server kept, where a refused one was struck again)
    double shooterRestMs = 0; // the shooter's own table at rest after it
    double receivedMs = 0;    // the watcher takes in the server's "PLAYED" push of it
    double shownMs = 0;       // the watcher's table holds the state after it (replayed and reconciled)
};

struct MatchTimings {
    std::vector<ShotTiming> shots;
    int winner = -1;
    std::string error; // set when the runs cannot be trusted; `shots` is empty then
};

// `first` and `second`: the two runs' standard output; `serverLog`: the stand-in's GET /__test/match/log.
MatchTimings PairShotTimings(std::string_view first, std::string_view second, std::string_view serverLog);

struct Spread {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

// Nearest-rank percentiles: below 100 values the 99th is the largest. All zero for no values.
Spread SpreadOf(std::vector<double> values);

} // namespace tools
