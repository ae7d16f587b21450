#pragma once

#include "engine/render/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace economy {

enum class RewardSource : std::int32_t { Claimable = 0, ProgressNotif = 1 };
// The inbox never sets it: every entry keeps SubReward.
enum class RewardType : std::int32_t { SubReward = 0, Hero = 1 };

// One inbox entry: a claimable the server granted or a progress notice.
struct Reward {
    std::string id;       // sent to the server on claim or deletion
    std::string key;      // claimable: reward key; notice: icon key
    std::string category; // claimable: its itemKey; achievement notice: "BADGE_ICONS"
    RewardType rewardType = RewardType::SubReward;
    std::shared_ptr<engine::Sprite> icon;
    std::int32_t quantity = 0;
    RewardSource source = RewardSource::Claimable;
    std::string notifType;
    std::int32_t notifFrom = 0;
    std::int32_t notifTo = 0;
    std::string notifItem;
};

// What one list row shows.
struct RewardListItemData {
    std::string id;
    std::string key;
    std::string category;
    std::string title;
    std::string subtitle;
    std::int32_t quantity = 0;
    RewardSource source = RewardSource::Claimable;
    std::string iconAtlas;
    std::string iconKey;
    std::string rewardText;
};

// What the preview of the selected entry shows.
struct RewardPreviewData {
    std::string id;
    std::string title;
    std::string subtitle;
    std::string category;
    std::string description;
    std::string rewardText;
    std::int32_t rewardAmount = 0;
    std::string currencyKey;
    std::shared_ptr<engine::Sprite> currencyIcon;
    RewardSource source = RewardSource::Claimable;
    std::string notifType;
    std::string spriteKey;
    std::string badgeTierKey;
    std::string badgeIconKey;
    std::shared_ptr<engine::Sprite> icon;
    std::shared_ptr<engine::Sprite> previewImage;
};

// A preview template's view: filled from the selected entry.
class IRewardPreviewView {
public:
    virtual ~IRewardPreviewView() = default;
    virtual void Show(const RewardPreviewData& data) = 0;
    // The asset the view draws from; empty for views that draw from none.
    virtual std::string Address() const = 0;
};

} // namespace economy
