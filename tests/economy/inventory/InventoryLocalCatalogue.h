/*
 * Writes a made-up inventory and a few owned cues to the local database, so that inventory code
 * can run without a server. StoreCatalogue builds the rows in code, stores them as settings, then
 * stores which cues the user owns. Call it before the page that reads them is opened.
 */
#pragma once

#include "foundation/models/Inventory.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"

#include <string>
#include <vector>

namespace inventorytest {

namespace Api = Tavrin::Network::Api;

// Arguments go by position and several neighbours are strings, so swapping key and currency, or
// category and its key, still compiles.
inline Api::InventoryItemAPI Row(std::string key, std::string currency, int price, int amount, std::string name,
                                 std::string category, std::string categoryKey, std::vector<std::string> tags) {
    Api::InventoryItemAPI r;
    r.key = std::move(key);
    r.currency = std::move(currency);
    r.price = price;
    r.amount = amount;
    r.name = std::move(name);
    r.category = std::move(category);
    r.categoryKey = std::move(categoryKey);
    r.tags = std::move(tags);
    return r;
}

// A catalogue of the shipped art's keys: `cues` cues (cycling through the twenty pictures), avatars, frames, two
// emote packs and two sentence packs; the first cue owned and equipped, the third owned.
inline void StoreCatalogue(int cues = 8) {
    Api::Inventory inv;
    const char* cueNames[] = {"چوب ساده", "چوب بلوط", "چوب گردو", "چوب آبنوس", "چوب یاقوت", "چوب زمرد"};
    for (int i = 0; i < cues; ++i) {
        char key[32];
        // The number wraps after 20 while the key stays unique: i = 0 gives INVENTORY_CUE_001, i =
        // 19 gives 020, and i = 20 gives 001 again with _1 added. The longest key built this way
        // fits well inside the 32 bytes.
        std::snprintf(key, sizeof key, "INVENTORY_CUE_%03d", i % 20 + 1);
        std::string k = i < 20 ? key : key + std::string("_") + std::to_string(i / 20);
        // Rarity, VIP and currency follow separate cycles, so a short list already mixes them: i =
        // 3 is epic, i = 4 is VIP.
        std::vector<std::string> tags{"EQUIPPABLE", "CUE", i % 4 == 3 ? "RARITY_EPIC" : "RARITY_COMMON"};
        if (i % 5 == 4) {
            tags.push_back("VIP");
        }
        // The first cue is free, every third costs 40 CASH, and the rest cost COIN rising with i:
        // i = 1 costs 1500 + 500 = 2000.
        inv.cue.push_back(Row(k, i % 3 == 2 ? "CASH" : "COIN", i == 0 ? 0 : (i % 3 == 2 ? 40 : 1500 + 500 * i), 1,
                              cueNames[i % 6], "چوب", "INVENTORY_CUE", tags));
    }
    for (int i = 1; i <= 6; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "INVENTORY_AVATAR_%03d", i);
        // Prices rise by 800 a step, from 800 to 4800; odd numbers are tagged MALE and even ones
        // FEMALE.
        inv.avatar.push_back(Row(key, "COIN", 800 * i, 1, "آواتار " + std::to_string(i), "آواتار", "INVENTORY_AVATAR",
                                 {"EQUIPPABLE", "AVATAR", i % 2 ? "MALE" : "FEMALE"}));
    }
    for (int i = 1; i <= 4; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "INVENTORY_FRAME_%03d", i);
        inv.frame.push_back(Row(key, "CASH", 8 * i, 1, "قاب " + std::to_string(i), "قاب", "INVENTORY_FRAME",
                                {"EQUIPPABLE", "FRAME"}));
    }
    inv.emote.push_back(Row("INVENTORY_EMOTE_001", "COIN", 300, 10, "شکلک‌های شاد", "شکلک", "INVENTORY_EMOTE",
                            {"CONSUMABLE", "EMOTE"}));
    inv.emote.push_back(Row("INVENTORY_EMOTE_002", "COIN", 1500, 10, "شکلک‌های تند", "شکلک", "INVENTORY_EMOTE",
                            {"CONSUMABLE", "EMOTE"}));
    inv.sentence.push_back(Row("INVENTORY_SENTENCE_001", "COIN", 200, 10, "جمله‌های تشویق", "جمله",
                               "INVENTORY_SENTENCE", {"CONSUMABLE", "SENTENCE"}));
    inv.sentence.push_back(Row("INVENTORY_SENTENCE_002", "COIN", 200, 10, "جمله‌های دوستانه", "جمله",
                               "INVENTORY_SENTENCE", {"CONSUMABLE", "SENTENCE"}));
    foundation::LocalDB::Queries::Settings::UpdateInventorySettings(inv);
    // Only the key tells the owned cues apart; the item and category keys are the same for both.
    auto own = [](const char* key, bool equipped) {
        Api::UserEquippable e;
        e.key = key;
        e.itemKey = "INVENTORY_CUE";
        e.itemCategoryKey = "INVENTORY_CUE";
        e.isEquipped = equipped;
        return e;
    };
    // The two keys match the rows for i = 0 and i = 2, so the second one has a catalogue row only
    // from three cues up.
    foundation::LocalDB::Queries::User::UpdateEquippables(
        std::vector<Api::UserEquippable>{own("INVENTORY_CUE_001", true), own("INVENTORY_CUE_003", false)}, true);
}

} // namespace inventorytest
