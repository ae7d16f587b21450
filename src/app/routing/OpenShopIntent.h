#pragma once

#include "app/routing/Intent.h"
#include "engine/core/Errors.h"

namespace Kavo::Navigation::Intents {

// The shop on a tab; nothing issues it and it has no plan yet.
class OpenShopIntent final : public Intent {
public:
    explicit OpenShopIntent(std::string tab) : Tab(std::move(tab)) {}
    const std::string Tab;

    std::string Id() const override { return "open_shop:" + Tab; }
    RoutePlanPtr ToPlan() const override { throw engine::NotImplementedException("The shop has no route yet."); }
};

} // namespace Kavo::Navigation::Intents
