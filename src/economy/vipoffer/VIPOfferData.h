#pragma once

#include "engine/render/Sprite.h"
#include "foundation/models/OfferDefinition.h"
#include "foundation/ui/PageModel.h"

#include <optional>
#include <string>
#include <vector>

namespace economy {

// The VIP page's content: from the offer context when the offer presenter opened it, else from the shop item
// tagged "VIP"; what VIP unlocks from the inventory settings.
class VIPOfferData : public Zolt::UI::Controller::PageModel<VIPOfferData*> {
public:
    static const char* const DefaultTitle;
    static const char* const DefaultDescription;
    static constexpr int DefaultVipDays = 30;

    std::string title = DefaultTitle;
    std::string description = DefaultDescription;
    engine::SpritePtr offerSprite;
    std::string price;
    std::string itemKey;
    std::optional<Tavrin::Network::Api::OfferDefinition> resolvedOffer;
    bool isOpenedFromOffer = false;
    int currentStandaloneValue = 0;
    int currentOfferPrice = 0;
    int currentDiscountAmount = 0;
    int currentDiscountPercent = 0;
    int vipDays = 0;
    std::vector<std::string> vipEquippableKeys;
    std::vector<std::string> vipChatEmoteKeys;

    VIPOfferData* Load() override;
    void RecalculatePricing();
    void LoadVIPInventoryItems();
    void UpdatePriceText();

private:
    void LoadFromOfferContext();
    void LoadVIPShopItems();
    void ClearPrices();
};

} // namespace economy
