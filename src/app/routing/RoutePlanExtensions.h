#pragma once

#include "app/routing/RoutePlan.h"

namespace Kavo::Navigation::Routing {

class RoutePlanExtensions {
public:
    // A new plan: the prefix's actions, then the original's; a missing plan adds nothing. Neither input changes.
    static RoutePlanPtr Prepend(const RoutePlan* original, const RoutePlan* prefix) {
        auto plan = std::make_shared<RoutePlan>();
        for (const RoutePlan* part : {prefix, original}) {
            if (part != nullptr) {
                plan->Actions.insert(plan->Actions.end(), part->Actions.begin(), part->Actions.end());
            }
        }
        return plan;
    }
    template <class T> static bool ContainsAction(const RoutePlan* plan) {
        if (plan == nullptr) {
            return false;
        }
        for (const auto& action : plan->Actions) {
            if (dynamic_cast<const T*>(action.get()) != nullptr) {
                return true;
            }
        }
        return false;
    }
};

} // namespace Kavo::Navigation::Routing
