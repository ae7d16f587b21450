#pragma once

#include "engine/core/Event.h"
#include "engine/task/Routine.h"
#include "net/socket/IGameProvider.h"
#include "sim/state/InterfaceObjects.h"

namespace match {

class PoolGameView;

// The online match scene's listener for the socket's pushes and connection changes: played states go to the
// view's state entry, time-outs to the turn clocks, the finished event to the match result; after every
// (re)connection the server is asked for the current state.
class NetworkSyncModule {
public:
    NetworkSyncModule(PoolGameView& view, IGameProvider& gameProvider);
    ~NetworkSyncModule();
    NetworkSyncModule(const NetworkSyncModule&) = delete;
    NetworkSyncModule& operator=(const NetworkSyncModule&) = delete;

    // Removes the six subscriptions; further calls do nothing.
    void Cleanup();

    void OnNewConnection();
    void OnDisconnect() { disconnected = true; }
    void OnServerPlayed(const GameSockets::MatchRoot& root);
    void OnServerTimeout(const GameSockets::MatchRoot& root);
    void OnMatchEndOnServer(const GameSockets::MatchRoot& root);
    void OnServerCast(const GameSockets::CastRoot& cast);
    // The finished event's match is this view's (ids compared ordinally, case included).
    bool IsCurrentMatchFinishEvent(const GameSockets::MatchRoot* root) const;

    bool EndMatchCalled = false;
    bool disconnected = false;

private:
    engine::Routine EndMatch(MatchRootPtr root);

    PoolGameView& view;
    IGameProvider& gameProvider;
    engine::HandlerId connect_ = 0, disconnect_ = 0, cast_ = 0, timeout_ = 0, end_ = 0, played_ = 0;
    bool subscribed_ = false;
    engine::RoutineRunner routines_; // last: its routines end before the rest goes
};

} // namespace match
