/*
 * Builds a plan that stops the menu music, loads the gameplay scene and hides all pages.
 */
#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// Into the match scene. The offline-play buttons clear `requiresInitialization` before navigating.
class StartMatchIntent final : public Intent {
public:
    static constexpr const char* IntentId = "start_match";
    explicit StartMatchIntent(bool requiresInitialization = true) : requiresInitialization(requiresInitialization) {}
    // InitializationGate reads this through RequiresInitialization, so a change counts only if
    // made before the gates evaluate the intent. When false, no bootstrap step is put in front.
    bool requiresInitialization;

    std::string Id() const override { return IntentId; }
    bool RequiresInitialization() const override { return requiresInitialization; }
    RoutePlanPtr ToPlan() const override {
        auto plan = std::make_shared<RoutePlan>();
        // Comes first so the music is told to stop before the load begins.
        plan->Add<Routing::StopMusicAction>();
        plan->Add<Routing::LoadSceneAction>(GameplayScene);
        plan->Add<Routing::HideAllScreensAction>();
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
