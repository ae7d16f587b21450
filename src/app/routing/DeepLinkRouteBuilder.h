#pragma once

#include "app/routing/DeepLinkPayload.h"
#include "app/routing/RoutePlan.h"

#include <memory>

namespace Kavo::Navigation::Intents {

class DeepLinkRouteBuilder {
public:
    // No deep link has a route yet: always a NotImplementedException.
    static Routing::RoutePlanPtr Build(const std::shared_ptr<DeepLinkPayload>& payload);
};

} // namespace Kavo::Navigation::Intents
