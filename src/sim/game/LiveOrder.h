#pragma once

#include <vector>

namespace sim {

class PoolGameManager;

// Puts the live list in the order a match state lists its balls (onTableBalls): the order of the table the state
// was taken from. Loading a state keeps balls already live in their own order, so a loaded table could differ in
// order from the table that played, and the order decides ties in the physics step. Balls the list does not name
// keep their relative order after the named ones; ids not live are ignored.
void FollowListedOrder(PoolGameManager& gm, const std::vector<int>& listedIds);

} // namespace sim
