/*
 * Throws for any payload, which sends a deep link's navigation into AppRouter's handling of plans
 * that cannot be built.
 */
#include "app/routing/DeepLinkRouteBuilder.h"

#include "engine/core/Errors.h"

namespace Kavo::Navigation::Intents {

Routing::RoutePlanPtr DeepLinkRouteBuilder::Build(const std::shared_ptr<DeepLinkPayload>&) {
    throw engine::NotImplementedException("Deep links have no route yet.");
}

} // namespace Kavo::Navigation::Intents
