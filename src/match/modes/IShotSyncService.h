#pragma once

#include "net/socket/IGameProvider.h"
#include "sim/state/InterfaceObjects.h"

namespace match {

// The shot exchange of a mode: deliver one shot and get the acknowledgement with the resulting match, or ask for
// the current authoritative match. Every callback runs once, on the main thread.
class IShotSyncService {
public:
    virtual ~IShotSyncService() = default;

    // The acknowledgement {"ack", "data", "error"}, or JSON null when the transport failed.
    virtual void SendShot(const GameSockets::PoolShot& shot, AckCallback callback, bool isBotMove) = 0;
    // The current match, or null on failure.
    virtual void RequestState(MatchRootCallback callback) = 0;
};

} // namespace match
