#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// Matchmaking in the lobby (a new user after the tutorial).
class StartMatchMakeIntent final : public Intent {
public:
    static constexpr const char* IntentId = "start_matchmake";
    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override {
        auto plan = SceneWithoutPages("MainMenu");
        plan->Add<Routing::ShowScreenAction>("MatchMaking", UIShowType::STACK);
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
