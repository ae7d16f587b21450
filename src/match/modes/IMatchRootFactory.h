#pragma once

#include "net/socket/IGameProvider.h"

namespace match {

// A mode's way to the scene's first match.
class IMatchRootFactory {
public:
    virtual ~IMatchRootFactory() = default;
    // The first match of the scene, or null (the root view then takes its spectator path).
    virtual MatchRootPtr CreateMatchRoot() = 0;
};

} // namespace match
