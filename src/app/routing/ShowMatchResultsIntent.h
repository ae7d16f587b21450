/*
 * Builds a plan that loads the lobby scene, hides its pages and shows MatchResult; it ends once
 * the page is shown, not when it closes.
 */
#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// The result of the finished match.
class ShowMatchResultsIntent final : public Intent {
public:
    static constexpr const char* IntentId = "match_result";
    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override {
        auto plan = SceneWithoutPages("MainMenu");
        plan->Add<Routing::ShowScreenAction>("MatchResult", UIShowType::STACK);
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
