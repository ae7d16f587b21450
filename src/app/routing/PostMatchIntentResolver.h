#pragma once

#include "app/routing/Intent.h"
#include "foundation/state/IAppState.h"

#include <memory>

namespace Kavo::Navigation::Intents {

// Where the app goes when the match view closes: the result of a finished match (or the rewards first), the
// lobby after a match left without a result, matchmaking after a new user's tutorial, the boot scene when nobody
// is signed in. The guest-registration and rating prompts that may come before the result join with the lobby.
class PostMatchIntentResolver {
public:
    static std::shared_ptr<Intent> Resolve(app::IAppState& appState);
};

} // namespace Kavo::Navigation::Intents
