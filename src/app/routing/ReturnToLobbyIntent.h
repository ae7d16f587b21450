#pragma once

#include "app/routing/ColdStartIntent.h"

namespace Kavo::Navigation::Intents {

// Back to the lobby after a match left without a result.
class ReturnToLobbyIntent final : public Intent {
public:
    static constexpr const char* IntentId = "return_to_lobby";
    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override { return ColdStartIntent().ToPlan(); }
};

} // namespace Kavo::Navigation::Intents
