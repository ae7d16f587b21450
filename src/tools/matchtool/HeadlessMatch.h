#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tools {

// One offline match from the shipped baseline on the real match scene, without a window: dummy audio, the
// engine's clock replaced by a virtual one that every frame moves on by 1/60 s, the computer player on both
// sides. Each shot is reported as one JSON line when the table comes to rest.
class HeadlessMatch {
public:
    struct Options {
        uint32_t seed = 1;  // the engine's shared random source
        int maxShots = 200; // the match stops after this many shots without a winner
        // Frames without a shot before the run is given up as stalled (ten minutes of game time).
        int stallFrames = 60 * 600;
    };
    struct Outcome {
        std::optional<int> winner; // the winner's player index
        int shots = 0;
        bool stalled = false;
        std::string error; // set when the match could not be set up
    };

    // Plays the match; `line` receives each shot's JSON line, then the final line.
    static Outcome Run(const Options& options, const std::function<void(const std::string&)>& line);
};

} // namespace tools
