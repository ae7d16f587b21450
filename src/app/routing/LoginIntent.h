/*
 * Builds a one-step plan that shows the Login page in whichever scene is current; no scene is
 * loaded and no page is hidden first.
 */
#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// The sign-in page.
class LoginIntent final : public Intent {
public:
    static constexpr const char* IntentId = "show_login";
    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override {
        auto plan = std::make_shared<RoutePlan>();
        plan->Add<Routing::ShowScreenAction>("Login", UIShowType::STACK);
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
