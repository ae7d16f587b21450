#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/game/PoolGameManager.h"

namespace simtest {

// Integer-only pseudo random numbers for building shots (no floats may reach the table).
class Rng {
public:
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t Next() {
        s += 0x9E3779B97F4A7C15ULL;
        uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // uniform raw value in [lo, hi]
    int64_t Raw(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    sim::F64 Between(sim::F64 lo, sim::F64 hi) { return sim::F64(Raw(lo.Raw, hi.Raw)); }
    int Int(int lo, int hi) { return static_cast<int>(Raw(lo, hi)); }

private:
    uint64_t s;
};

inline void AddPlayers(sim::PoolGameManager& gm) {
    gm.players = {sim::PoolPlayer(sim::ColorType::Open, "one", 1, false),
                  sim::PoolPlayer(sim::ColorType::Open, "two", 2, false)};
    gm.turnPlayer = &gm.players[0];
}

inline std::unique_ptr<sim::PoolGameManager> RackedTable() {
    auto gm = std::make_unique<sim::PoolGameManager>("Offline");
    AddPlayers(*gm);
    return gm;
}

// Steps until the shot ends; returns the number of steps (limit + 1 when it never ended).
inline int RunToRest(sim::PoolGameManager& gm, int limit = 30000) {
    int steps = 0;
    while (gm.onShot) {
        if (steps > limit) {
            return steps;
        }
        gm.Update();
        ++steps;
    }
    return steps;
}

inline sim::PoolBall* FindBall(const sim::PoolGameManager& gm, int id) {
    for (sim::PoolBall* b : gm.allBalls) {
        if (b->Id == id) {
            return b;
        }
    }
    return nullptr;
}

} // namespace simtest
