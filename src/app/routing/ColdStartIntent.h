#pragma once

#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// Into the lobby with table selection and the menu music.
class ColdStartIntent final : public Intent {
public:
    static constexpr const char* IntentId = "cold_start";
    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override {
        auto plan = SceneWithoutPages("MainMenu");
        plan->Add<Routing::ShowScreenAction>("GameTable", UIShowType::STACK);
        plan->Add<Routing::PlayMusicAction>();
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
