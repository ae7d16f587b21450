/*
 * Each gate compares what the intent needs with the app state and either allows the plan as it is
 * or returns a new plan with actions in front. The incoming plan is never changed, and neither
 * gate blocks.
 */
#include "app/routing/IRouteGate.h"
#include "app/routing/RoutePlanExtensions.h"

namespace Kavo::Navigation::Routing {

GateResult TutorialGate::Evaluate(const Intents::Intent& intent, const RoutePlan& plan, const RouteContext& context) {
    // A missing state counts as a tutorial not completed.
    if (!intent.RequiresTutorial() || (context.State() != nullptr && context.State()->TutorialCompleted())) {
        return GateResult::Allow();
    }
    RoutePlan prefix;
    prefix.Add<LoadSceneAction>(Intents::GameplayScene).Add<HideAllScreensAction>();
    return GateResult::Rewrite(RoutePlanExtensions::Prepend(&plan, &prefix));
}

GateResult InitializationGate::Evaluate(const Intents::Intent& intent, const RoutePlan& plan,
                                        const RouteContext& context) {
    if (!intent.RequiresInitialization()) {
        return GateResult::Allow();
    }
    // A missing state counts as not initialized, but a plan that already holds the bootstrap
    // action passes either way.
    if ((context.State() != nullptr && context.State()->IsNetworkInitialized()) ||
        RoutePlanExtensions::ContainsAction<RunBootstrapAction>(&plan)) {
        return GateResult::Allow();
    }
    RoutePlan prefix;
    prefix.Add<RunBootstrapAction>();
    return GateResult::Rewrite(RoutePlanExtensions::Prepend(&plan, &prefix));
}

} // namespace Kavo::Navigation::Routing
