// matchtool: plays whole offline matches on the real match scene without a window, the computer player on both
// sides, and prints one JSON line per shot and a final line. For tests and benchmarks, not a game feature.
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "tools/matchtool/HeadlessMatch.h"
#include "tools/matchtool/OnlineMatch.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// These are the exit statuses that Usage promises to scripts, so the numbers and that text must
// change together. --help also ends with 0.
constexpr int kWinner = 0;
constexpr int kShotLimit = 1;
constexpr int kBadArguments = 2;
constexpr int kNoMatch = 3;

// Goes to stdout when asked for and to stderr after a wrong argument. The text is itself the
// format string, so a percent sign in it would have to be doubled. Its ranges are written by hand
// and must follow the checks in main.
void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: matchtool [--seed N] [--max-shots K] [--content-dir PATH]\n"
                 "       matchtool --online --server-url=URL [--table KEY] [--name NAME] [--speed X]\n"
                 "                 [--stall-seconds S] [--log FILE] [--timestamps] [--seed N] [--max-shots K]\n"
                 "                 [--mobile N] [--voice HZ --voice-url URL]\n"
                 "Plays one offline match from the shipped baseline on the match scene, headless, the computer\n"
                 "player on both sides, and prints one JSON line per shot (shot number, shooter, the table before\n"
                 "the shot, ball in hand, the shot as struck with raw values, the table after, the rules' verdict,\n"
                 "the table hash), then {\"winner\": ..., \"shots\": ...}.\n"
                 "  --seed N        seed of the engine's random source (0 to 4294967295, default 1)\n"
                 "  --max-shots K   stop after K shots without a winner (1 to 100000, default 200)\n"
                 "  --online        one online match instead: a guest sign-in against the server's base URL, the\n"
                 "                  match socket, matchmaking for the table, the local side played by the computer\n"
                 "                  player through the real online path. Lines: {\"event\":\"begin\"} (match id, own\n"
                 "                  index), \"shot\" when a shot rests on the local table, \"synced\" after each\n"
                 "                  reconciliation with the server (shot number, path, table hash), then \"end\".\n"
                 "  --server-url=URL the server's base URL, ending in \"/\" (else $POOL_SERVER_URL or the settings)\n"
                 "  --table KEY     the table to queue for (default table01)\n"
                 "  --name NAME     the guest's name (default Guest)\n"
                 "  --mobile N      sign in by this mobile number instead (the stand-in server's code)\n"
                 "  --voice HZ      talk in the match's voice room with a tone of HZ Hz, and print once a\n"
                 "                  second {\"event\":\"voice\"} with the levels heard (dB) at 440, 660, 1000 Hz;\n"
                 "                  also \"voiceReady\", \"voiceLost\", \"voiceRefreshed\" and \"voiceFailed\" (kind)\n"
                 "  --voice-url URL the voice server (Janus WebSocket API, ws://host:port/)\n"
                 "  --speed X       engine time runs X times real time (0.1 to 50, default 1)\n"
                 "  --stall-seconds S  real seconds without news before giving up (default 120)\n"
                 "  --log FILE      the client's log lines\n"
                 "  --timestamps    every line also carries \"monotonicMs\" (the machine's monotonic clock, ms), and\n"
                 "                  {\"event\":\"strike\"} (the local player strikes) and {\"event\":\"played\"} (a\n"
                 "                  PLAYED push taken in) are printed too\n"
                 "Exit status: 0 a winner, 1 the shot limit reached (or the match stalled), 2 bad arguments,\n"
                 "3 the match could not be set up (online: no sign-in, socket or match).\n");
}

// Returns the status, so that a caller can report and leave main in one statement.
int Bad(const std::string& message) {
    std::fprintf(stderr, "matchtool: %s\n", message.c_str());
    return kBadArguments;
}

// Takes the number only if the whole text is one and it lies from low to high, both included. On
// failure `out` keeps its old value, so a default stays as it was.
template <class T>
bool ParseNumber(std::string_view text, T low, T high, T& out) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses "12x", where reading stops at the x. Empty text, a leading space or a
    // plus sign are errors of from_chars itself. So is 4294967296 for a 32-bit seed, which does
    // not wrap round to 0.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

// All arguments are checked before a match is started, so a wrong one costs nothing but the
// message. An option given twice keeps its last value.
int main(int argc, char** argv) {
    tools::HeadlessMatch::Options options;
    tools::OnlineMatch::Options online;
    bool isOnline = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // An option that needs a value but stands last matches none of the branches and ends in
        // the final one, which is why the message there says "incomplete".
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return kWinner;
        }
        if (a == "--seed" && hasValue) {
            // The index moves on to the value within the test, so argv[i] in the message is the
            // value and not the option's name.
            if (!ParseNumber<uint32_t>(argv[++i], 0u, 4294967295u, options.seed)) {
                return Bad(std::string("--seed takes a whole number from 0 to 4294967295, not '") + argv[i] + "'");
            }
        } else if (a == "--max-shots" && hasValue) {
            if (!ParseNumber<int>(argv[++i], 1, 100000, options.maxShots)) {
                return Bad(std::string("--max-shots takes a whole number from 1 to 100000, not '") + argv[i] + "'");
            }
        } else if (a == "--online") {
            // Only noted here. Whether the options fit together is decided after the loop, so
            // their order on the command line does not matter.
            isOnline = true;
        } else if (a == "--timestamps") {
            online.timestamps = true;
        } else if (a == "--table" && hasValue) {
            online.table = argv[++i];
        } else if (a == "--name" && hasValue) {
            online.name = argv[++i];
        } else if (a == "--mobile" && hasValue) {
            online.mobile = argv[++i];
        } else if (a == "--voice" && hasValue) {
            int hz = 0;
            if (!ParseNumber<int>(argv[++i], 100, 4000, hz)) {
                return Bad(std::string("--voice takes a tone from 100 to 4000 Hz, not '") + argv[i] + "'");
            }
            online.voiceHz = hz;
        } else if (a == "--voice-url" && hasValue) {
            online.voiceUrl = argv[++i];
        } else if (a == "--log" && hasValue) {
            online.logFile = argv[++i];
        } else if (a == "--speed" && hasValue) {
            const std::string text = argv[++i];
            char* end = nullptr;
            online.speed = std::strtod(text.c_str(), &end);
            // Empty text needs its own test, because strtod then stops at the closing zero just as
            // it does after a good number. "2x" stops at the x. The range is written as a negated
            // "inside", so "nan", for which each comparison is false, is refused too.
            if (text.empty() || *end != '\0' || !(online.speed >= 0.1 && online.speed <= 50)) {
                return Bad("--speed takes a number from 0.1 to 50, not '" + text + "'");
            }
        } else if (a == "--stall-seconds" && hasValue) {
            int seconds = 0;
            if (!ParseNumber<int>(argv[++i], 1, 86400, seconds)) {
                return Bad(std::string("--stall-seconds takes a whole number from 1 to 86400, not '") + argv[i] + "'");
            }
            online.stallSeconds = seconds;
        } else if (a == "--server-url" && hasValue) {
            // Only stepped over: the engine's parsers get the whole command line after the loop.
            // Without this branch, and the empty ones for the form with "=", the option would be
            // reported as unknown.
            ++i;
        } else if (a.rfind("--server-url=", 0) == 0) {
        } else if (a == "--content-dir" && hasValue) {
            ++i;
        } else if (a.rfind("--content-dir=", 0) == 0) {
        } else {
            // On stderr, so that stdout carries nothing but the match's lines.
            Usage(stderr);
            return Bad(std::string("unknown or incomplete argument '") + argv[i] + "'");
        }
    }
    // The other online options are merely stored and have no effect on an offline match.
    if (online.timestamps && !isOnline) {
        return Bad("--timestamps goes with --online");
    }
    // The paths are read for both kinds of match, the settings only for an online one, and both
    // before the match is run.
    engine::Paths::ParseCommandLine(argc, argv);
    if (isOnline) {
        engine::Settings::ParseCommandLine(argc, argv);
        // The loop puts seed and shot limit into the offline options, as --online may come after
        // them; here they are carried over.
        online.seed = options.seed;
        online.maxShots = options.maxShots;
        const tools::OnlineMatch::Outcome result = tools::OnlineMatch::Run(online, [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            // Flushed line by line, so that a program reading through a pipe sees each event of
            // the live match as it happens. The offline run flushes once, at its end.
            std::fflush(stdout);
        });
        // An error comes first and gives 3, whatever else the outcome holds.
        if (!result.error.empty()) {
            std::fprintf(stderr, "matchtool: %s\n", result.error.c_str());
            return kNoMatch;
        }
        // Both are needed for 0: a match that stalled, or one that stopped at the limit without a
        // winner, gives 1.
        return result.ended && result.winner ? kWinner : kShotLimit;
    }
    const tools::HeadlessMatch::Outcome outcome = tools::HeadlessMatch::Run(options, [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
    // Before the error text, so that the lines already printed are out ahead of it.
    std::fflush(stdout);
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "matchtool: %s\n", outcome.error.c_str());
        return kNoMatch;
    }
    return outcome.winner ? kWinner : kShotLimit;
}
