#pragma once
#include "foundation/models/InventoryItemAPI.h"
#include "json/Json.h"

namespace Tavrin::Network::Api {

// The item catalogue, one list per family; items are found by key or tag, and a null row is skipped.
struct Inventory {
    pool::json::RowList<InventoryItemAPI> cue;
    pool::json::RowList<InventoryItemAPI> avatar;
    pool::json::RowList<InventoryItemAPI> frame;
    pool::json::RowList<InventoryItemAPI> emote;
    pool::json::RowList<InventoryItemAPI> sentence;
    pool::json::RowList<InventoryItemAPI> cueEffect;
    POOL_JSON_FIELDS(cue, avatar, frame, emote, sentence, cueEffect)
};

} // namespace Tavrin::Network::Api
