#pragma once

#include "economy/skyrewards/Reward.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace economy {

// One row of the inbox list: its icon and its quantity line.
class RewardItem : public engine::Cloneable<RewardItem, engine::Behaviour> {
public:
    std::string id;
    engine::Ref<engine::Image> rewardIcon;
    engine::Ref<engine::Text> rewardQuantity;

    void SetRewardData(const RewardListItemData& data);
    // The line the quantity text shows for the data.
    static std::string QuantityLine(const RewardListItemData& data);
    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(rewardIcon);
        map.Remap(rewardQuantity);
    }
};

} // namespace economy
