/*
 * Reorders the manager's live balls by their place in a given id list.
 */
#include "sim/game/LiveOrder.h"

#include "sim/game/PoolGameManager.h"

#include <algorithm>

namespace sim {

void FollowListedOrder(PoolGameManager& gm, const std::vector<int>& listedIds) {
    auto rank = [&listedIds](const PoolBall* b) {
        const auto it = std::find(listedIds.begin(), listedIds.end(), b->Id);
        return it == listedIds.end() ? listedIds.size() : static_cast<std::size_t>(it - listedIds.begin());
    };
    // Unlisted balls share the last rank and the sort is stable: live {0, 1, 3} with list {3, 0}
    // becomes {3, 0, 1}.
    std::stable_sort(gm.balls.begin(), gm.balls.end(),
                     [&rank](const PoolBall* a, const PoolBall* b) { return rank(a) < rank(b); });
}

} // namespace sim
