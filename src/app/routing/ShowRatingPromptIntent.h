#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

namespace detail {
// The lobby, the rewards first when asked, the match result; the menu music once the result begins to close,
// then the prompt over it until the prompt begins to close.
inline RoutePlanPtr PromptAfterResultPlan(bool showClaimables, const char* prompt) {
    auto plan = Intent::SceneWithoutPages(MainMenuScene);
    if (showClaimables) {
        plan->Add<Routing::ShowScreenWaitForHideAction>("SkyRewards", UIShowType::STACK);
    }
    plan->Add<Routing::ShowScreenWaitForHideAction>("MatchResult", UIShowType::STACK);
    plan->Add<Routing::PlayMusicAction>();
    plan->Add<Routing::ShowScreenWaitForHideAction>(prompt, UIShowType::OVER_CURRENT);
    return plan;
}
} // namespace detail

// The store-rating prompt over the match result.
class ShowRatingPromptIntent final : public Intent {
public:
    static constexpr const char* IntentId = "show_rating_prompt";
    explicit ShowRatingPromptIntent(bool showClaimables) : _showClaimables(showClaimables) {}
    std::string Id() const override { return IntentId; }
    bool RequiresInitialization() const override { return false; }
    RoutePlanPtr ToPlan() const override { return detail::PromptAfterResultPlan(_showClaimables, "RatingPopup"); }

private:
    bool _showClaimables;
};

} // namespace Kavo::Navigation::Intents
