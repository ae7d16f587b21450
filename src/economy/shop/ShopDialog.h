#pragma once

#include "economy/cells/ShopItemData.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "foundation/ui/UserInterface.h"

#include <memory>
#include <string>

namespace foundation {
class UITabBar;
}
namespace Kavo::UI::Scroll {
class ShopItemPoolSO;
}

namespace economy {

class ShopItemScroller;

// The page "Shop": deals, VIP, cash packs and coin packs in one list, a tab per section. A card's price is in
// toman; pressing it says that buying with money is not available in this client.
class ShopDialog : public Zolt::UI::Controller::UserInterface {
public:
    std::shared_ptr<Kavo::UI::Scroll::ShopItemPoolSO> itemPoolSODeals, itemPoolSOVIP, itemPoolSOCoins, itemPoolSOCash;
    engine::Ref<ShopItemScroller> itemScroller;
    engine::Ref<foundation::UITabBar> tabBar;

    static engine::Event<> OnShopOpened;
    static engine::Event<const std::string&> OnItemPreviewExited;

    void OnTabSelected(const std::string& tabId);
    void OnSelectionChanged(const ShopItemData* item);
    void OnItemClicked(const ShopItemData& item);
    const std::string& LastSelectedItemKey() const { return _lastSelectedItemKey; }

    void Destroy() override;
    static void ResetEvents() {
        OnShopOpened.Clear();
        OnItemPreviewExited.Clear();
    }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _lastSelectedItemKey;
    engine::HandlerId tabHandler_ = 0, selectionHandler_ = 0, clickHandler_ = 0;
};

void RegisterShopPage();

} // namespace economy
