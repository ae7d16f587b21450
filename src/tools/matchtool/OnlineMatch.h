#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tools {

// One online match through the client's real online path, without a window: a guest sign-in against the base
// URL of the settings, the match socket's start-up step, matchmaking for a table (the lobby's listener enters the
// match scene when the server starts the match), and the local side played by the computer player through the
// match scene's input and strike. The engine's clock moves 1/60 s per frame, paced to real time until the match
// starts and to `speed` times real time in it; its wall clock follows the real one, so the server's timestamps
// keep their meaning.
//
// Lines (JSON, one per line): {"event":"shot"} when a shot comes to rest on the local table, {"event":"synced"}
// after every reconciliation with the server's state (shot number, path), {"event":"end"} last. Table lines carry
// "hash", the whole table with what the last shot left for its verdict, and "stateHash", the table as a state at
// rest (what loading the server's state gives back).
//
// With `timestamps`, every line also carries "monotonicMs", the machine's monotonic clock in milliseconds when the
// line was made (one clock for every process on the machine, so two clients' lines can be set side by side), and
// two more events are printed: {"event":"strike"} the moment the local player strikes (its move leaves with the
// next frame) and {"event":"played"} the moment a "PLAYED" push from the server is taken in (whose shot, and
// whether it was the own one).
class OnlineMatch {
public:
    struct Options {
        uint32_t seed = 1;
        std::string table = "table01";
        std::string name = "Guest";
        double speed = 1.0;
        int maxShots = 400;
        // Real seconds without news (no shot, no state) before the run is given up.
        double stallSeconds = 120.0;
        // Real seconds for sign-in, the socket and matchmaking.
        double startSeconds = 60.0;
        // Where the engine's log goes; none: nowhere.
        std::string logFile;
        bool timestamps = false;
        // Sign in by this mobile number (on the stand-in server) instead of as a guest.
        std::string mobile;
        // Voice in the match's room with a tone of this many Hz for a microphone (0: no voice), on this server.
        double voiceHz = 0;
        std::string voiceUrl;
    };
    struct Outcome {
        std::optional<int> winner;
        int shots = 0;
        bool ended = false;   // the server finished the match
        bool stalled = false;
        std::string error;    // set when no match could be entered
    };

    static Outcome Run(const Options& options, const std::function<void(const std::string&)>& line);
};

} // namespace tools
