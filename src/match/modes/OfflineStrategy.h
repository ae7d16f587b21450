#pragma once

#include "match/modes/IMatchRootFactory.h"

namespace match {

// Offline: the baseline at match start, player 1 to play, its turn starting now on the server clock.
class OfflineStrategy final : public IMatchRootFactory {
public:
    MatchRootPtr CreateMatchRoot() override;
};

} // namespace match
