#pragma once

#include "app/routing/Intent.h"

#include <memory>

namespace app {
struct AppLaunchContext;
class IAppState;
} // namespace app

namespace Kavo::Navigation::Intents {

// The first real destination once the start-up steps have run: sign-in, back into a running match, a deep
// link, a new user's tutorial, the rewards inbox, or the lobby. Changes nothing.
class EntryIntentResolver {
public:
    static std::shared_ptr<Intent> Resolve(const app::AppLaunchContext& ctx, const app::IAppState& state);
};

} // namespace Kavo::Navigation::Intents
