#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/game/PoolGameManager.h"
#include "sim/game/TableStateHash.h"
#include "sim/table/PoolConstants.h"

using sim::F64;
using sim::F64Vec2;
using sim::F64Vec3;

namespace {

constexpr int kStepLimit = 60000; // 10 minutes of table time: a shot that runs longer is reported

void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: pooltool [--shot DX DY TOP SIDE] [--cue X Y] [--hash-every-step]\n"
                 "       pooltool --core\n"
                 "Strikes one shot on the standard rack (player 1 breaks), runs 0.01 s steps to rest and prints\n"
                 "the table as JSON. Values are raw Q32.32 integers: DX DY is the strike vector (the cue ball's\n"
                 "start velocity), TOP SIDE the spins, X Y a ball-in-hand placement. Without --shot: a break.\n"
                 "--hash-every-step prints the 64-bit table hash after every step; --core prints what the\n"
                 "fixed-point core computes.\n");
}

bool ParseRaw(const char* text, int64_t& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0') {
        return false;
    }
    out = v;
    return true;
}

void CoreRow(const char* what, int64_t raw) {
    std::printf("  %-28s raw %21" PRId64 "  %.9f\n", what, raw, static_cast<double>(F64(raw).Float()));
}

int CoreDemo() {
    std::printf("Q32.32 fixed-point core\n");
    CoreRow("FromDecimal4(0.57)", F64::FromDecimal4("0.57").Raw);
    CoreRow("DivPrecise(1, 3)", (F64::One / F64::FromInt(3)).Raw);
    CoreRow("Sqrt(2)", F64::Sqrt(F64::FromInt(2)).Raw);
    CoreRow("Sin(1)", F64::Sin(F64::One).Raw);
    CoreRow("Atan2(0, -1)", F64::Atan2(F64(), -F64::One).Raw);
    CoreRow("BALL_RADIUS", sim::PoolConstants::BALL_RADIUS.Raw);
    return 0;
}

const char* GroupName(sim::ColorType c) {
    switch (c) {
    case sim::ColorType::Open: return "Open";
    case sim::ColorType::White: return "White";
    case sim::ColorType::Black: return "Black";
    case sim::ColorType::Solids: return "Solids";
    case sim::ColorType::Stripes: return "Stripes";
    }
    return "?";
}

struct Options {
    bool haveShot = false;
    int64_t shot[4] = {};
    bool haveCue = false;
    int64_t cue[2] = {};
    bool hashEveryStep = false;
};

int Run(const Options& o) {
    sim::PoolGameManager gm("Offline");
    gm.players = {sim::PoolPlayer(sim::ColorType::Open, "player 1", 1, false),
                  sim::PoolPlayer(sim::ColorType::Open, "player 2", 2, false)};
    gm.turnPlayer = &gm.players[0];

    F64Vec2 power(sim::PoolConstants::BREAK_POWER_MAX * 6, F64(4294967)); // a firm break, a hair off centre
    F64 top = sim::PoolConstants::BREAK_TOPSPIN;
    F64 side = sim::PoolConstants::BREAK_SIDESPIN;
    if (o.haveShot) {
        power = F64Vec2(o.shot[0], o.shot[1]);
        top = F64(o.shot[2]);
        side = F64(o.shot[3]);
    }
    if (o.haveCue) {
        F64Vec2 spot;
        gm.TryCueBallNonOverlapping(F64Vec3(o.cue[0], o.cue[1], 0), spot);
        gm.PlaceCueBall(F64Vec3(spot.RawX, spot.RawY, 0));
    }

    std::vector<int> pocketed;
    for (sim::PoolBall* b : gm.allBalls) {
        b->OnPocketed.Subscribe([&pocketed, b] { pocketed.push_back(b->Id); });
    }
    int firstHit = -1;
    bool rails = false;
    gm.StrikeCueBall(power, top, side);
    int steps = 0;
    while (gm.onShot && steps < kStepLimit) {
        if (gm.firstHitBall != nullptr && firstHit < 0) {
            firstHit = gm.firstHitBall->Id;
        }
        rails |= gm.BallcollidedToWall;
        const bool lastFirst = gm.firstHitBall == nullptr;
        gm.Update();
        ++steps;
        // the rules clear the shot's flags in the step that ends it: read what that step found from the contacts
        if (!gm.onShot && lastFirst && firstHit < 0) {
            for (const sim::CollisionInfo& c : gm.collisions()) {
                if (c.ballA->Id == 0 || c.ballB->Id == 0) {
                    firstHit = c.ballA->Id == 0 ? c.ballB->Id : c.ballA->Id;
                    break;
                }
            }
        }
        if (gm.onShot) {
            rails |= gm.BallcollidedToWall;
        }
        if (o.hashEveryStep) {
            std::printf("step %d %016" PRIx64 "\n", steps, sim::TableStateHash(gm));
        }
    }
    if (gm.onShot) {
        std::fprintf(stderr, "pooltool: the shot did not come to rest within %d steps\n", kStepLimit);
    }

    std::printf("{\n  \"steps\": %d,\n  \"balls\": [", steps);
    for (size_t i = 0; i < gm.balls.size(); ++i) {
        const sim::PoolBall* b = gm.balls[i];
        std::printf("%s\n    {\"id\": %d, \"x\": %" PRId64 ", \"y\": %" PRId64 "}", i ? "," : "", b->Id,
                    b->Position.RawX, b->Position.RawY);
    }
    std::printf("\n  ],\n  \"pocketed\": [");
    for (size_t i = 0; i < pocketed.size(); ++i) {
        std::printf("%s%d", i ? ", " : "", pocketed[i]);
    }
    std::printf("],\n  \"firstHitBall\": ");
    firstHit < 0 ? std::printf("null") : std::printf("%d", firstHit);
    std::printf(",\n  \"railsTouched\": %s,\n", rails ? "true" : "false");
    std::printf("  \"shotNumber\": %d,\n  \"state\": \"%s\",\n", gm.shotNumber, gm.state.c_str());
    std::printf("  \"turn\": %d,\n  \"ballInHand\": %s,\n", gm.turnPlayer->index, gm.ballInHand ? "true" : "false");
    std::printf("  \"groups\": {\"1\": \"%s\", \"2\": \"%s\"},\n", GroupName(gm.players[0].colorType),
                GroupName(gm.players[1].colorType));
    std::printf("  \"winner\": ");
    gm.winner ? std::printf("%d", *gm.winner) : std::printf("null");
    std::printf(",\n  \"hash\": \"%016" PRIx64 "\"\n}\n", sim::TableStateHash(gm));
    return gm.onShot ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        if (a == "--core") {
            return CoreDemo();
        }
        if (a == "--hash-every-step") {
            o.hashEveryStep = true;
        } else if (a == "--shot" && i + 4 < argc) {
            for (int k = 0; k < 4; ++k) {
                if (!ParseRaw(argv[++i], o.shot[k])) {
                    std::fprintf(stderr, "pooltool: '%s' is not a raw integer\n", argv[i]);
                    return 2;
                }
            }
            o.haveShot = true;
        } else if (a == "--cue" && i + 2 < argc) {
            for (int k = 0; k < 2; ++k) {
                if (!ParseRaw(argv[++i], o.cue[k])) {
                    std::fprintf(stderr, "pooltool: '%s' is not a raw integer\n", argv[i]);
                    return 2;
                }
            }
            o.haveCue = true;
        } else {
            std::fprintf(stderr, "pooltool: unknown or incomplete argument '%s'\n", argv[i]);
            Usage(stderr);
            return 2;
        }
    }
    return Run(o);
}
