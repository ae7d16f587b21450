#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// The boot's first navigation: the initialization gate puts the start-up run in front of it.
class EmptyIntent final : public Intent {
public:
    static constexpr const char* IntentId = "empty";
    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override {
        auto plan = std::make_shared<RoutePlan>();
        plan->Add<Routing::HideAllScreensAction>();
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
