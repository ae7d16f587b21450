/*
 * Builds a plan that runs start-up, then loads the lobby scene, hides pages, shows the table page
 * and starts menu music.
 */
#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// The lobby with the start-up run in front; nothing issues it.
class GoHomeIntent final : public Intent {
public:
    static constexpr const char* IntentId = "go_home";
    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override {
        auto plan = std::make_shared<RoutePlan>();
        // InitializationGate finds this action already in the plan and lets it through unchanged,
        // so start-up is not put in front twice.
        plan->Add<Routing::RunBootstrapAction>();
        plan->Add<Routing::LoadSceneAction>("MainMenu");
        plan->Add<Routing::HideAllScreensAction>();
        plan->Add<Routing::ShowScreenAction>("GameTable", UIShowType::STACK);
        plan->Add<Routing::PlayMusicAction>();
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
