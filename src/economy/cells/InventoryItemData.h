#pragma once

#include "engine/render/Sprite.h"
#include "foundation/currency/Economy.h"

#include <optional>
#include <string>
#include <vector>

namespace economy {

// One catalogue item as the inventory, its previews and the special offer page show it.
struct InventoryItemData {
    std::string id;       // catalogue key, e.g. "INVENTORY_CUE_001"
    std::string type;     // "Sentence", "Frame", "Emote", "Avatar" or "Cue": the tab id
    std::string title;    // the settings row's name
    std::string subtitle; // the preview's second line
    std::optional<Qarn::Economy::CurrencyExchangeItem> price;
    engine::SpritePtr icon;
    engine::SpritePtr previewImage;
    bool isOwned = false;
    bool isNew = false;
    std::string cueId;
    std::string tableId;
    std::string chalkId;
    std::optional<std::vector<std::string>> tags; // none when the settings row is unknown
    std::string category; // "INVENTORY_CUE", ...: picks the icon atlas and the preview
    std::string categoryKey;
    std::string categoryName;
    std::string effectPackKey;
    std::string effectName;
    std::string effectNameFa;
    int effectCharges = 0;
    int effectPackSize = 0;
    int packSize = 0; // uses per pack of an emote or sentence pack
};

} // namespace economy
