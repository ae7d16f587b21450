/*
 * Holds the view side of the VIP page: plain references to widgets, plus two grids that are filled
 * at run time from lists of item keys. A grid keeps its icons in a vector, and an icon can report
 * the key it stands for. Filling a grid and loading an icon are tasks, so a caller has to await
 * them before it relies on the result.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace economy {

// One icon of a VIP grid: the item's picture and name.
class VIPOfferItemIcon : public engine::Cloneable<VIPOfferItemIcon> {
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> nameText;

    // The key is taken by value because a coroutine can outlive the caller's string; a reference
    // could dangle after the first suspension.
    engine::Task<void> LoadAsync(std::string itemKey);
    const std::string& ItemKey() const { return _itemKey; }

protected:
    void RemapReferences(const engine::CloneMap& map) override;

private:
    std::string _itemKey;
};

// A grid of VIP icons made from its template under its root.
class VIPOfferItemGrid : public engine::Cloneable<VIPOfferItemGrid> {
public:
    engine::Ref<engine::RectTransform> root;
    engine::Ref<engine::GameObject> iconTemplate;

    engine::Task<void> PopulateAsync(std::vector<std::string> itemKeys);
    void Clear();
    int Count() const { return static_cast<int>(_instances.size()); }
    // This is the grid's own vector, not a copy, so don't hold an iterator into it across a change
    // to the grid.
    const std::vector<engine::Ref<VIPOfferItemIcon>>& Icons() const { return _instances; }

protected:
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    std::vector<engine::Ref<VIPOfferItemIcon>> _instances;
};

// The VIP page's widgets, set in its template.
class VIPOfferView : public engine::Cloneable<VIPOfferView> {
public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> titleText, descriptionText;
    engine::Ref<engine::Image> offerImage;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Button> purchaseButton;
    engine::Ref<engine::Image> vipTitleImage, vipBGImage, vipPurchaseButtonImage, vipLogoImage;
    engine::Ref<engine::Text> standaloneValueText, discountText;
    engine::Ref<engine::GameObject> discountObject;
    engine::Ref<engine::Text> vipDaysText;
    engine::Ref<VIPOfferItemGrid> equippablesGrid, chatEmotesGrid;
};

} // namespace economy
