#pragma once

#include "app/routing/StartMatchIntent.h"

namespace Kavo::Navigation::Intents {

// A new user's first launch: the tutorial match.
class StartOnboardingIntent final : public Intent {
public:
    static constexpr const char* IntentId = "start_onboarding";
    std::string Id() const override { return IntentId; }
    bool RequiresTutorial() const override { return true; }
    // The match scene as for any match; the tutorial gate puts the scene load in front as well.
    RoutePlanPtr ToPlan() const override { return StartMatchIntent().ToPlan(); }
};

} // namespace Kavo::Navigation::Intents
