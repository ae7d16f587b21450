#pragma once

#include "app/routing/Intent.h"

#include <optional>

namespace Kavo::Navigation::Intents {

// Loads the current scene again and shows a page in it (table selection when none is named).
class ReloadCurrentSceneIntent final : public Intent {
public:
    static constexpr const char* IntentId = "reload_current_scene";
    explicit ReloadCurrentSceneIntent(std::optional<std::string> screenId = std::nullopt)
        : _screenId(screenId ? std::move(*screenId) : std::string("GameTable")) {}
    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override {
        auto plan = std::make_shared<RoutePlan>();
        plan->Add<Routing::ReloadSceneAction>();
        plan->Add<Routing::HideAllScreensAction>();
        plan->Add<Routing::ShowScreenAction>(_screenId, UIShowType::STACK);
        return plan;
    }

private:
    std::string _screenId;
};

} // namespace Kavo::Navigation::Intents
