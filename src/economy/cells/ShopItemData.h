#pragma once

#include "engine/render/Sprite.h"

#include <cstdint>
#include <string>
#include <vector>

namespace economy {

// The shop's sections; cards are ordered by this value.
enum class ShopSection { Deals = 0, VIP = 1, Cash = 2, Coins = 3, None = 4 };

enum class ShopCurrency { RealMoney = 0 };

// The data of one shop card.
struct ShopItemData {
    std::string id;
    ShopSection section = ShopSection::Deals;
    std::string title;
    std::string subtitle;
    ShopCurrency currency = ShopCurrency::RealMoney;
    std::string realPriceText;
    std::int64_t priceAmount = 0;
    engine::SpritePtr cardIcon;
    engine::SpritePtr previewImage;
    std::vector<std::string> perks;
    bool isBestValue = false;
    bool isLimitedTime = false;
    int discountPercent = 0;
    std::string category;
    int coins = 0;
    int cash = 0;
};

} // namespace economy
