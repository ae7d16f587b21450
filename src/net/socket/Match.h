#pragma once

#include "engine/core/Event.h"
#include "sim/state/InterfaceObjects.h"

#include <optional>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

// The match channel: the last pending, started and finished match and the events of the match road. The socket
// client feeds it from the server's "match" and "match_cast" messages; a channel made on its own (the offline
// provider's) is never fed and only carries what the match scene stores in it.
class Match {
public:
    engine::Event<const MatchRoot&> OnMatchStart;
    engine::Event<const MatchRoot&> OnMatchPlayed;
    engine::Event<const MatchRoot&> OnMatchFormationChange;
    engine::Event<const CastRoot&> OnMatchCast;
    engine::Event<const MatchRoot&> OnMatchEnd;
    engine::Event<const MatchRoot&> OnMatchPending;
    engine::Event<const MatchRoot&> OnMatchTimeout;

    std::optional<MatchRoot> LastPendingMatch;
    std::optional<MatchRoot> LastStartedMatch;
    std::optional<MatchRoot> LastFinishedMatch;
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
