#include "app/routing/AppRouter.h"

#include "engine/core/Log.h"

namespace Kavo::Navigation::Routing {

engine::Task<void> AppRouter::NavigateAsync(std::shared_ptr<Intents::Intent> intent, engine::CancellationToken token) {
    if (!intent) {
        engine::Log::Error("NavigateAsync called with null intent.");
        return engine::CompletedTask();
    }
    if (!_navigatingIntentId.empty()) {
        engine::Log::Error("NavigateAsync is executing " + _navigatingIntentId + ".");
        return engine::CompletedTask();
    }
    if (token.IsCancellationRequested()) {
        return engine::FromCanceled();
    }
    _navigatingIntentId = intent->Id();
    lastIntentId_ = intent->Id();
    ++navigations_;
    engine::Log::Warning("[AppRouter] no route plans in this build: navigation to '" + intent->Id() +
                         "' ends without a screen change");
    engine::Log::Info(" End Navigating " + _navigatingIntentId + ".");
    _navigatingIntentId.clear();
    return engine::CompletedTask();
}

} // namespace Kavo::Navigation::Routing
