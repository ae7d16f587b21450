#pragma once

#include "app/routing/RouteAction.h"

#include <memory>
#include <vector>

namespace Kavo::Navigation::Routing {

// The ordered actions of one navigation.
class RoutePlan {
public:
    std::vector<std::shared_ptr<RouteAction>> Actions;

    // Appends and returns this plan, so plans are built by chaining.
    RoutePlan& Add(std::shared_ptr<RouteAction> action) {
        Actions.push_back(std::move(action));
        return *this;
    }
    template <class A, class... Args> RoutePlan& Add(Args&&... args) {
        return Add(std::make_shared<A>(std::forward<Args>(args)...));
    }
};

using RoutePlanPtr = std::shared_ptr<RoutePlan>;

} // namespace Kavo::Navigation::Routing
