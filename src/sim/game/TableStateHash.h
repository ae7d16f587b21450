#pragma once

#include <cstdint>

namespace sim {

class PoolGameManager;

// 64-bit FNV-1a over the raw table state: the live list in order (ids, positions, velocities, spins, flags),
// the pocketed lists, the counters and the rules' outcome. Equal tables give equal hashes on every build.
uint64_t TableStateHash(const PoolGameManager& gm);

} // namespace sim
