#pragma once

#include "app/routing/DeepLinkRouteBuilder.h"
#include "app/routing/Intent.h"

namespace Kavo::Navigation::Intents {

// The screen a deep link asks for; its plan cannot be built yet.
class DeepLinkIntent final : public Intent {
public:
    static constexpr const char* IntentId = "deeplink";
    explicit DeepLinkIntent(std::shared_ptr<DeepLinkPayload> payload) : payload(std::move(payload)) {}
    std::shared_ptr<DeepLinkPayload> payload;

    std::string Id() const override { return IntentId; }
    RoutePlanPtr ToPlan() const override { return DeepLinkRouteBuilder::Build(payload); }
};

} // namespace Kavo::Navigation::Intents
