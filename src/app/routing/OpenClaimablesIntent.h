/*
 * Builds a plan that loads the lobby scene without pages, then shows SkyRewards, GameTable and
 * starts the menu music.
 */
#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// The rewards inbox first, then table selection.
class OpenClaimablesIntent final : public Intent {
public:
    static constexpr const char* IntentId = "open_claimables";
    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override {
        auto plan = SceneWithoutPages("MainMenu");
        // GameTable and the music wait until this page begins to close; a plain show would let
        // them follow its opening animation.
        plan->Add<Routing::ShowScreenWaitForHideAction>("SkyRewards", UIShowType::STACK);
        plan->Add<Routing::ShowScreenAction>("GameTable", UIShowType::STACK);
        plan->Add<Routing::PlayMusicAction>();
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
