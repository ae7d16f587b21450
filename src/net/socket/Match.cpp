/*
 * Parses a match message, stores it as the pending, started or finished match according to its
 * status, then raises the matching event. The stored records are also the state that decides
 * whether a finish is accepted, so they are updated before listeners run. Aim messages take a
 * separate path that stores nothing.
 */
#include "net/socket/Match.h"
#include "net/http/LogRedaction.h"

#include "base/Log.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "net/socket/ChannelText.h"
#include "sim/state/InterfaceObjectsJson.h"

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

std::optional<std::string> Match::MatchIdOf(const MatchRoot* match) {
    if (!match) {
        return std::nullopt;
    }
    // With both identifiers empty this yields an empty string, not nullopt, so callers have to
    // test for both.
    return !match->matchId.empty() ? match->matchId : match->tournamentMatchId;
}

void Match::HandleResponse(const std::string& response) {
    try {
        Dispatch(net::socket::ParseOrThrow<MatchRoot>(response));
    } catch (const std::exception& e) {
        // There is no stack trace to give here: its line stays empty.
        engine::Log::Error("Error in handling match response______________\n" + base::Log::Excerpt(Kavo::Core::LogRedaction::Body(response)) + "\n\n" + e.what() +
                           "\n--------------");
    }
}

void Match::Dispatch(const MatchRoot& record) {
    engine::Log::Info("--------------Match status-------------------- : " + record.status);
    const std::string& status = record.status;
    // These four statuses all mean play is under way, so each replaces the started record and
    // drops the pending one; only the event differs. A status matched by no branch is logged and
    // changes nothing.
    if (status == "STARTED" || status == "SET_FORMATION" || status == "FORMATION" || status == "PLAYED") {
        LastPendingMatch.reset();
        LastStartedMatch = record;
        if (status == "FORMATION") {
            OnMatchFormationChange.Raise(record);
        } else if (status == "PLAYED") {
            OnMatchPlayed.Raise(record);
        } else {
            OnMatchStart.Raise(record);
        }
    } else if (status == "PENDING") {
        LastPendingMatch = record;
        OnMatchPending.Raise(record);
    } else if (status == "FINISHED") {
        if (!AcceptFinish(record)) {
            return;
        }
        // Cleared before the event, so a second FINISHED for the same match finds no active one
        // and is refused by AcceptFinish.
        LastPendingMatch.reset();
        LastStartedMatch.reset();
        LastFinishedMatch = record;
        OnMatchEnd.Raise(record);
    } else if (status == "TIMEDOUT") {
        LastPendingMatch.reset();
        // A timed-out match stays the active one, so a later FINISHED with its identifier is still
        // accepted.
        LastStartedMatch = record;
        OnMatchTimeout.Raise(record);
    }
}

// Only the finish of the match in progress counts: a late or repeated one is logged and ignored.
bool Match::AcceptFinish(const MatchRoot& record) const {
    const std::string incoming = *MatchIdOf(&record);
    if (incoming.empty()) {
        engine::Log::Warning("[Match] Ignoring FINISHED event with empty match identifier.");
        return false;
    }
    // The started match takes precedence, since PENDING leaves it in place: with "A" started and
    // "B" pending, a finish for "A" passes and one for "B" is ignored.
    std::optional<std::string> active =
        LastStartedMatch ? MatchIdOf(&*LastStartedMatch) : MatchIdOf(LastPendingMatch ? &*LastPendingMatch : nullptr);
    if (!active || active->empty()) {
        engine::Log::Warning("[Match] Ignoring FINISHED event for '" + incoming +
                             "' because there is no active match.");
        return false;
    }
    if (incoming == *active) {
        return true;
    }
    engine::Log::Warning("[Match] Ignoring stale FINISHED event. incoming='" + incoming + "', active='" + *active +
                         "'.");
    return false;
}

void Match::HandleCast(const std::string& response) {
    OnMatchCast.Raise(net::socket::ParseOrThrow<CastRoot>(response));
}

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
