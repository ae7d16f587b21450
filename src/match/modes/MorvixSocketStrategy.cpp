#include "match/modes/MorvixSocketStrategy.h"

#include "foundation/events/Simulation.h"
#include "foundation/state/RouteContext.h"
#include "match/view/IPoolGameView.h"
#include "net/socket/MorvixSocket.h"

namespace match {

MorvixSocketStrategy::~MorvixSocketStrategy() { RemoveOnFree(); }

void MorvixSocketStrategy::RemoveOnFree() {
    // From the socket it was made on: a socket closed and made again since has none of ours, and one already
    // gone must not be made anew at the end of the scene.
    if (onFree_ != 0) {
        if (const std::shared_ptr<MorvixSocket> socket = socket_.lock()) {
            socket->state.OnFree.Unsubscribe(onFree_);
        }
        onFree_ = 0;
    }
    socket_.reset();
}

MatchRootPtr MorvixSocketStrategy::CreateMatchRoot() {
    RemoveOnFree();
    IPoolGameView* view = &_poolView;
    const std::shared_ptr<MorvixSocket> socket = MorvixSocket::Shared();
    onFree_ = socket->state.OnFree.Subscribe([view] { view->BackToMenu(); });
    socket_ = socket;
    if (IGameProvider* provider = _poolView.GameProvider()) {
        if (GameSockets::Match* channel = provider->GetMatch(); channel && channel->LastStartedMatch) {
            return std::make_shared<GameSockets::MatchRoot>(*channel->LastStartedMatch);
        }
    }
    const auto& context = Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    if (context && context->State() && context->State()->LastStartedMatch()) {
        return std::make_shared<GameSockets::MatchRoot>(*context->State()->LastStartedMatch());
    }
    return nullptr;
}

} // namespace match
