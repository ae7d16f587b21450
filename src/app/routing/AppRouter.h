#pragma once

#include "app/routing/Intent.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <memory>
#include <string>

namespace Kavo::Navigation::Routing {

// The one entry point for navigation, registered in SingletonRegister<AppRouter>. One navigation runs at a time;
// a request made meanwhile is dropped with an error line. This build has no route plans yet: a navigation is
// logged with its intent's id and ends at once.
class AppRouter final {
public:
    engine::Task<void> NavigateAsync(std::shared_ptr<Intents::Intent> intent,
                                     engine::CancellationToken token = engine::CancellationToken::None());
    // The id of the intent being navigated; empty while idle.
    const std::string& NavigationID() const { return _navigatingIntentId; }
    // How many navigations were taken (not dropped) since the router was made.
    int NavigationCount() const { return navigations_; }
    const std::string& LastIntentId() const { return lastIntentId_; }

private:
    std::string _navigatingIntentId;
    std::string lastIntentId_;
    int navigations_ = 0;
};

} // namespace Kavo::Navigation::Routing
