#pragma once

#include "sim/state/InterfaceObjects.h"

namespace sim {

class PoolGameManager;

// The live table as the table part of a match state: the balls on the table in the live list's order with raw
// positions, the pocketed balls in pocketing order, the rules' state, the called pocket, the shot counter, ball in
// hand and both groups. Loading the state and following its listed order gives this table back. Other members of
// `state` are left as they are.
void WriteTableState(const PoolGameManager& gm, GameSockets::PoolState& state);

// The eight ball went down on the opening shot: the break does not count and is played again.
bool EightOnOpeningShot(const PoolGameManager& gm);

} // namespace sim
