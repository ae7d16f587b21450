#pragma once

#include "app/routing/RoutePlan.h"
#include "foundation/navigation/SceneNames.h"

#include <string>

namespace Kavo::Navigation::Intents {

using Routing::RoutePlan;
using Routing::RoutePlanPtr;
using Routing::UIShowType;

// Where the user is to go. An intent turns itself into a fresh route plan on every call; it holds nothing but its
// constructor's arguments.
class Intent {
public:
    virtual ~Intent() = default;
    virtual std::string Id() const = 0;
    virtual bool RequiresInitialization() const { return true; }
    virtual bool RequiresTutorial() const { return false; }
    virtual RoutePlanPtr ToPlan() const = 0;

    // The start of most plans: the scene loaded and every page hidden.
    static RoutePlanPtr SceneWithoutPages(const char* scene) {
        auto plan = std::make_shared<RoutePlan>();
        plan->Add<Routing::LoadSceneAction>(scene).Add<Routing::HideAllScreensAction>();
        return plan;
    }
};

} // namespace Kavo::Navigation::Intents
