#pragma once

#include "engine/core/Event.h"
#include "match/modes/IMatchRootFactory.h"

#include <memory>

class MorvixSocket;

namespace match {

class IPoolGameView;

// Online: the running match the socket or the app state knows. The server's report that the player is free
// leaves the match scene; that subscription ends with the strategy (which lives as long as the root view).
class MorvixSocketStrategy final : public IMatchRootFactory {
public:
    explicit MorvixSocketStrategy(IPoolGameView& poolView) : _poolView(poolView) {}
    ~MorvixSocketStrategy() override;

    MatchRootPtr CreateMatchRoot() override;
    // Removes the view's subscription to the socket's "free" state.
    void RemoveOnFree();

private:
    IPoolGameView& _poolView;
    engine::HandlerId onFree_ = 0;
    std::weak_ptr<MorvixSocket> socket_;
};

} // namespace match
