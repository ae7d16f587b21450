/*
 * Builds a plan that loads the lobby scene, hides its pages and shows two pages in turn, starting
 * no music.
 */
#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// After a match: the rewards inbox, then the result.
class OpenClaimablesFromMatchIntent final : public Intent {
public:
    static constexpr const char* IntentId = "open_claimables_frommatch";
    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override {
        auto plan = SceneWithoutPages("MainMenu");
        // The wait holds MatchResult back until SkyRewards begins to close.
        plan->Add<Routing::ShowScreenWaitForHideAction>("SkyRewards", UIShowType::STACK);
        plan->Add<Routing::ShowScreenAction>("MatchResult", UIShowType::STACK);
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
