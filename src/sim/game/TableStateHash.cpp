/*
 * Folds a table into one number by feeding its fields, in a fixed order, through a running FNV
 * state. The order of the Add calls is part of the result: moving, adding or dropping one changes
 * every later step.
 */
#include "sim/game/TableStateHash.h"

#include "sim/game/PoolGameManager.h"

namespace sim {

namespace {

class Fnv {
public:
    void Add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            // Takes the low byte first by shifting, so the machine's byte order has no influence.
            h = (h ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3ULL;
        }
    }
    void Add(const F64Vec3& v) {
        Add(static_cast<uint64_t>(v.RawX));
        Add(static_cast<uint64_t>(v.RawY));
        Add(static_cast<uint64_t>(v.RawZ));
    }
    void AddIds(const std::vector<PoolBall*>& list) {
        // The length goes in first, so [1] then [2, 3] differs from [1, 2] then [3].
        Add(list.size());
        for (const PoolBall* b : list) {
            Add(static_cast<uint64_t>(b->Id));
        }
    }
    uint64_t h = 0xCBF29CE484222325ULL;
};

} // namespace

uint64_t TableStateHash(const PoolGameManager& gm) {
    Fnv f;
    f.Add(gm.balls.size());
    for (const PoolBall* b : gm.balls) {
        f.Add(static_cast<uint64_t>(b->Id));
        f.Add(b->Position);
        f.Add(b->Velocity);
        f.Add(b->RotationSpeed);
        f.Add((b->onHole ? 1u : 0u) | (b->IsPocketed ? 2u : 0u));
    }
    f.AddIds(gm.ballsInRack);
    f.AddIds(gm.allPocketedBalls);
    f.AddIds(gm.turnPocketedBalls);
    f.Add(static_cast<uint64_t>(gm.shotNumber));
    f.Add((gm.ballInHand ? 1u : 0u) | (gm.onShot ? 2u : 0u));
    for (char c : gm.state) {
        f.Add(static_cast<uint64_t>(static_cast<unsigned char>(c)));
    }
    // All ones stands for nobody, which keeps it apart from a player with index 0.
    f.Add(gm.turnPlayer != nullptr ? static_cast<uint64_t>(gm.turnPlayer->index) : ~0ULL);
    f.Add(gm.winner.has_value() ? static_cast<uint64_t>(*gm.winner) : ~0ULL);
    for (const PoolPlayer& p : gm.players) {
        f.Add(static_cast<uint64_t>(p.colorType));
    }
    f.Add(static_cast<uint64_t>(static_cast<int64_t>(gm.declaredPocket)));
    return f.h;
}

} // namespace sim
