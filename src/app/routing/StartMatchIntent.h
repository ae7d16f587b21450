#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// Into the match scene. The offline-play buttons clear the initialization requirement before navigating.
class StartMatchIntent final : public Intent {
public:
    static constexpr const char* IntentId = "start_match";
    explicit StartMatchIntent(bool requiresInitialization = true) : Intent(IntentId, requiresInitialization, false) {}
};

} // namespace Kavo::Navigation::Intents
