#include "match/modes/MorvixSocketStrategy.h"

#include "app/routing/RouteContext.h"
#include "foundation/events/Simulation.h"
#include "match/view/IPoolGameView.h"
#include "net/socket/MorvixSocket.h"

namespace match {

MorvixSocketStrategy::~MorvixSocketStrategy() { RemoveOnFree(); }

void MorvixSocketStrategy::RemoveOnFree() {
    if (onFree_ != 0) {
        MorvixSocket::Instance().state.OnFree.Unsubscribe(onFree_);
        onFree_ = 0;
    }
}

MatchRootPtr MorvixSocketStrategy::CreateMatchRoot() {
    RemoveOnFree();
    IPoolGameView* view = &_poolView;
    onFree_ = MorvixSocket::Instance().state.OnFree.Subscribe([view] { view->BackToMenu(); });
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
