/*
 * Replaces the whole model on each answer, so no row or own entry of an earlier one survives.
 */
#include "lobby/leaderboard/LeaderboardData.h"

#include <algorithm>

namespace lobby {

LeaderboardData LeaderboardData::Load() {
    topPlayers.clear();
    me.reset();
    isMeInTopList = false;
    return *this;
}

void LeaderboardData::Populate(const Tavrin::Network::Api::LeaderboardDataModel& model) {
    topPlayers.clear();
    if (model.top) {
        // The reader already skipped null rows.
        topPlayers.assign(model.top->begin(), model.top->end());
    }
    me = model.me;
    // Compared by id; without an own entry the flag is false.
    isMeInTopList = me && std::any_of(topPlayers.begin(), topPlayers.end(), [&](const Entry& e) { return e.id == me->id; });
}

} // namespace lobby
