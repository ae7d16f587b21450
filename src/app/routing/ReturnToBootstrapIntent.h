#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// Back to the boot scene (nobody signed in).
class ReturnToBootstrapIntent final : public Intent {
public:
    static constexpr const char* IntentId = "return_to_bootstrap";
    std::string Id() const override { return IntentId; }
    bool RequiresInitialization() const override { return false; }
    RoutePlanPtr ToPlan() const override {
        auto plan = SceneWithoutPages("Initialization");
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
