#pragma once

#include "foundation/pooling/ItemPoolSO.h"
#include "foundation/pooling/TemplateFactorySO.h"
#include "lobby/leaderboard/LeaderboardEntryRow.h"

namespace lobby {

// Makes a list row from the row template.
class LeaderboardEntryRowFactorySO : public Kavo::Factory::TemplateFactorySO<LeaderboardEntryRow> {};

// The leaderboard's rows, reused across renders and openings.
class LeaderboardEntryRowPoolSO
    : public Kavo::UI::Scroll::ItemPoolSO<LeaderboardEntryRow, LeaderboardEntryRowFactorySO> {};

} // namespace lobby
