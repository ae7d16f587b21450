#pragma once

#include "engine/core/Event.h"
#include "net/socket/SocketChannelHandler.h"
#include "sim/state/InterfaceObjects.h"

#include <optional>
#include <string>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

// The match channel: "match" messages dispatched by their status and the aim stream of "match_cast". Holds no
// connection; it remembers the last pending, started and finished match for the screens that read them.
class Match : public SocketChannelHandler {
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

    // A "match" message. Every failure, a listener's included, is caught and logged.
    void HandleResponse(const std::string& response) override;
    // A "match_cast" message; an unreadable one is thrown back to the caller.
    void HandleCast(const std::string& response);

    // A match's identifier: its `matchId`, else its `tournamentMatchId`; none without a match.
    static std::optional<std::string> MatchIdOf(const MatchRoot* match);

private:
    void Dispatch(const MatchRoot& record);
    bool AcceptFinish(const MatchRoot& record) const;
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
