#pragma once

#include "app/routing/Intent.h"
#include "engine/core/Errors.h"

namespace Kavo::Navigation::Intents {

// A district's introduction; nothing issues it and it has no plan yet.
class OpenDistrictIntroIntent final : public Intent {
public:
    explicit OpenDistrictIntroIntent(std::string districtId) : DistrictId(std::move(districtId)) {}
    const std::string DistrictId;

    std::string Id() const override { return "district_intro:" + DistrictId; }
    RoutePlanPtr ToPlan() const override {
        throw engine::NotImplementedException("District introductions have no route yet.");
    }
};

} // namespace Kavo::Navigation::Intents
