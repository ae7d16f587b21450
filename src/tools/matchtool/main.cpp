// matchtool: plays whole offline matches on the real match scene without a window, the computer player on both
// sides, and prints one JSON line per shot and a final line. For tests and benchmarks, not a game feature.
#include "engine/core/Paths.h"
#include "tools/matchtool/HeadlessMatch.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int kWinner = 0;
constexpr int kShotLimit = 1;
constexpr int kBadArguments = 2;
constexpr int kNoMatch = 3;

void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: matchtool [--seed N] [--max-shots K] [--content-dir PATH]\n"
                 "Plays one offline match from the shipped baseline on the match scene, headless, the computer\n"
                 "player on both sides, and prints one JSON line per shot (shot number, shooter, the table before\n"
                 "the shot, ball in hand, the shot as struck with raw values, the table after, the rules' verdict,\n"
                 "the table hash), then {\"winner\": ..., \"shots\": ...}.\n"
                 "  --seed N        seed of the engine's random source (0 to 4294967295, default 1)\n"
                 "  --max-shots K   stop after K shots without a winner (1 to 100000, default 200)\n"
                 "Exit status: 0 a winner, 1 the shot limit reached (or the match stalled), 2 bad arguments,\n"
                 "3 the match could not be set up.\n");
}

int Bad(const std::string& message) {
    std::fprintf(stderr, "matchtool: %s\n", message.c_str());
    return kBadArguments;
}

template <class T>
bool ParseNumber(std::string_view text, T low, T high, T& out) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    tools::HeadlessMatch::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return kWinner;
        }
        if (a == "--seed" && hasValue) {
            if (!ParseNumber<uint32_t>(argv[++i], 0u, 4294967295u, options.seed)) {
                return Bad(std::string("--seed takes a whole number from 0 to 4294967295, not '") + argv[i] + "'");
            }
        } else if (a == "--max-shots" && hasValue) {
            if (!ParseNumber<int>(argv[++i], 1, 100000, options.maxShots)) {
                return Bad(std::string("--max-shots takes a whole number from 1 to 100000, not '") + argv[i] + "'");
            }
        } else if (a == "--content-dir" && hasValue) {
            ++i;
        } else if (a.rfind("--content-dir=", 0) == 0) {
        } else {
            Usage(stderr);
            return Bad(std::string("unknown or incomplete argument '") + argv[i] + "'");
        }
    }
    engine::Paths::ParseCommandLine(argc, argv);
    const tools::HeadlessMatch::Outcome outcome = tools::HeadlessMatch::Run(options, [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
    std::fflush(stdout);
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "matchtool: %s\n", outcome.error.c_str());
        return kNoMatch;
    }
    return outcome.winner ? kWinner : kShotLimit;
}
