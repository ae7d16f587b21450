/*
 * Groups rows of one item type into six separate lists and names each list in POOL_JSON_FIELDS for
 * its JSON form; SettingsItems holds it as an optional table.
 */
#pragma once
#include "json/Json.h"
#include "net/models/InventoryItemAPI.h"

#include <vector>

namespace Tavrin::Network::Api {

// The item catalogue, one list per family.
struct Inventory {
    std::vector<InventoryItemAPI> cue;
    std::vector<InventoryItemAPI> avatar;
    std::vector<InventoryItemAPI> frame;
    std::vector<InventoryItemAPI> emote;
    std::vector<InventoryItemAPI> sentence;
    std::vector<InventoryItemAPI> cueEffect;
    POOL_JSON_FIELDS(cue, avatar, frame, emote, sentence, cueEffect)
};

} // namespace Tavrin::Network::Api
