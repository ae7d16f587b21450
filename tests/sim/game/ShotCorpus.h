#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "sim/game/TableStateHash.h"
#include "sim/table/PoolConstants.h"

namespace simtest {

// A fixed corpus of shots: breaks, then cut shots, spin shots, ball-in-hand shots and scratches played
// from the tables the breaks left behind.
struct CorpusShot {
    std::string name;
    uint64_t hash = 0;
    int steps = 0;
    uint64_t chain = 0; // the table hashes of every step of the shot, folded in order
};

// Steps to rest like RunToRest and folds the table hash of every step into chain.
inline int RunToRestChained(sim::PoolGameManager& gm, uint64_t& chain, int limit = 30000) {
    chain = 0xCBF29CE484222325ULL;
    int steps = 0;
    while (gm.onShot && steps <= limit) {
        gm.Update();
        ++steps;
        chain = (chain ^ sim::TableStateHash(gm)) * 0x100000001B3ULL;
    }
    return steps;
}

struct Strike {
    sim::F64Vec2 power;
    sim::F64 top;
    sim::F64 side;
};

inline sim::F64Vec2 Toward(sim::F64Vec2 from, sim::F64Vec2 to, sim::F64 speed) {
    return sim::F64Vec2::Normalize(to - from) * speed;
}

inline void PlaceInHand(sim::PoolGameManager& gm, Rng& rng, sim::F64 xlo, sim::F64 xhi) {
    using C = sim::PoolConstants;
    const sim::F64 h = C::TABLE_HEIGHT / 2 - C::BALL_RADIUS;
    sim::F64Vec2 spot;
    // draws in statements of their own: the order of function arguments differs between compilers
    const sim::F64 x = rng.Between(xlo, xhi);
    const sim::F64 y = rng.Between(-h, h);
    gm.TryCueBallNonOverlapping(sim::F64Vec3(x, y, sim::F64()), spot);
    gm.PlaceCueBall(sim::F64Vec3(spot.x(), spot.y(), sim::F64()));
}

inline Strike BreakStrike(sim::PoolGameManager& gm, Rng& rng) {
    using C = sim::PoolConstants;
    using sim::F64;
    PlaceInHand(gm, rng, F64::FromDecimal4("-1.15"), F64::FromDecimal4("-0.7"));
    const sim::F64Vec2 apex(C::RACK_X_OFFSET, rng.Between(F64::FromDecimal4("-0.03"), F64::FromDecimal4("0.03")));
    return {Toward(gm.cueBall->Position.ToVec2(), apex, rng.Between(F64::FromInt(3), F64::FromInt(9))),
            rng.Between(-F64::One, F64::One), rng.Between(-F64::Half, F64::Half)};
}

// A cut at a random object ball: aim at a point up to one radius off its centre.
inline Strike CutStrike(sim::PoolGameManager& gm, Rng& rng, sim::F64 maxSpin) {
    using C = sim::PoolConstants;
    using sim::F64;
    std::vector<sim::PoolBall*> targets;
    for (sim::PoolBall* b : gm.balls) {
        if (b->Id != 0) {
            targets.push_back(b);
        }
    }
    sim::F64Vec2 aim = targets.empty() ? sim::F64Vec2() : targets[rng.Next() % targets.size()]->Position.ToVec2();
    aim = aim + sim::F64Vec2(F64(), rng.Between(-C::BALL_RADIUS, C::BALL_RADIUS));
    return {Toward(gm.cueBall->Position.ToVec2(), aim, rng.Between(F64::Half, F64::FromInt(5))),
            rng.Between(-maxSpin, maxSpin), rng.Between(-maxSpin, maxSpin)};
}

inline void Play(sim::PoolGameManager& gm, const Strike& s) { gm.StrikeCueBall(s.power, s.top, s.side); }

inline std::vector<CorpusShot> RunCorpus() {
    using sim::F64;
    constexpr int kBreaks = 40;
    std::vector<CorpusShot> out;
    auto record = [&](const std::string& name, sim::PoolGameManager& gm, int steps, uint64_t chain) {
        out.push_back({name, sim::TableStateHash(gm), steps, chain});
    };
    // the table after break k, rebuilt by replaying it
    auto afterBreak = [&](int k, int& steps, uint64_t& chain) {
        auto gm = RackedTable();
        Rng rng(1000 + k);
        Play(*gm, BreakStrike(*gm, rng));
        steps = RunToRestChained(*gm, chain);
        return gm;
    };
    for (int k = 0; k < kBreaks; ++k) {
        int steps = 0;
        uint64_t chain = 0;
        auto gm = afterBreak(k, steps, chain);
        record("break-" + std::to_string(k), *gm, steps, chain);
    }
    const struct {
        const char* kind;
        int count;
    } kinds[] = {{"cut", 80}, {"spin", 30}, {"inhand", 30}, {"scratch", 20}};
    uint64_t seedBase = 0;
    for (const auto& kind : kinds) {
        seedBase += 100000;
        for (int i = 0; i < kind.count; ++i) {
            int steps = 0;
            uint64_t chain = 0;
            auto gm = afterBreak(i % kBreaks, steps, chain);
            Rng rng(seedBase + i);
            const std::string name = std::string(kind.kind) + "-" + std::to_string(i);
            Strike s;
            if (name.rfind("cut", 0) == 0) {
                if (gm->ballInHand) {
                    PlaceInHand(*gm, rng, F64::FromDecimal4("-1.2"), F64::FromDecimal4("1.2"));
                }
                s = CutStrike(*gm, rng, F64::Half);
            } else if (name.rfind("spin", 0) == 0) {
                if (gm->ballInHand) {
                    PlaceInHand(*gm, rng, F64::FromDecimal4("-1.2"), F64::FromDecimal4("1.2"));
                }
                s = CutStrike(*gm, rng, F64::FromInt(3));
            } else if (name.rfind("inhand", 0) == 0) {
                gm->ballInHand = true;
                PlaceInHand(*gm, rng, F64::FromDecimal4("-1.2"), F64::FromDecimal4("1.2"));
                s = CutStrike(*gm, rng, F64::One);
            } else {
                // scratch: in hand next to a pocket and straight at it
                gm->ballInHand = true;
                const sim::F64Vec3 pocket = gm->pocketPositions[i % 6];
                const sim::F64Vec2 wish(pocket.x() / 2, pocket.y() / 2);
                sim::F64Vec2 spot;
                gm->TryCueBallNonOverlapping(sim::F64Vec3(wish.x(), wish.y(), F64()), spot);
                gm->PlaceCueBall(sim::F64Vec3(spot.x(), spot.y(), F64()));
                s = {Toward(spot, pocket.ToVec2(), rng.Between(F64::One, F64::FromInt(4))), F64(), F64()};
            }
            Play(*gm, s);
            steps = RunToRestChained(*gm, chain);
            record(name, *gm, steps, chain);
        }
    }
    return out;
}

} // namespace simtest
