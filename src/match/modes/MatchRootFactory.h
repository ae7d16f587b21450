#pragma once

#include "match/modes/GameMode.h"
#include "match/modes/IMatchRootFactory.h"

#include <memory>

namespace match {

class IPoolGameView;

class MatchRootFactory {
public:
    // Decides the scene's mode (tutorial, then training, then offline, else online) and makes its strategy.
    static std::unique_ptr<IMatchRootFactory> GetMatchRootFactory(IPoolGameView& poolView, GameMode& gameMode);
};

} // namespace match
