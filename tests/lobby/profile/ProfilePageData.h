/*
 * Writes the stored data that the profile page reads: StoreCatalogue fills the inventory and level
 * settings, and StorePlayer turns a flat Player into the nested user model and saves it. Tests
 * change a few Player fields and leave the rest at defaults that fit the catalogue and the levels.
 * Both have to run before the page is opened, since the page shows what is stored at that time.
 */
#pragma once

#include "foundation/models/Inventory.h"
#include "foundation/models/LevelItem.h"
#include "foundation/models/UserDataModel.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"

#include <string>
#include <vector>

namespace profiletest {

namespace Api = Tavrin::Network::Api;

// A stored catalogue of `cues` cues, `avatars` avatars and `frames` frames; the keys listed in `vip` carry the
// "VIP" tag (in lower case, which counts too), and one VIP emote.
inline void StoreCatalogue(int cues, int avatars, int frames, const std::vector<std::string>& vip = {}) {
    Api::Inventory inv;
    // Generic over the list so that one body serves all three families. The number is padded to
    // three digits, so prefix "INVENTORY_AVATAR_" and 3 give "INVENTORY_AVATAR_003", the form the
    // tests spell out.
    auto fill = [&](auto& list, const char* prefix, int n) {
        for (int i = 1; i <= n; ++i) {
            Api::InventoryItemAPI item;
            char key[64];
            std::snprintf(key, sizeof key, "%s%03d", prefix, i);
            item.key = key;
            item.tags = {"EQUIPPABLE"};
            for (const auto& v : vip) {
                // Whole keys are compared, so an entry in `vip` numbered past the family's count
                // matches nothing and tags nothing.
                if (v == item.key) {
                    item.tags.push_back("vip");
                }
            }
            list.push_back(item);
        }
    };
    fill(inv.cue, "INVENTORY_CUE_", cues);
    fill(inv.avatar, "INVENTORY_AVATAR_", avatars);
    fill(inv.frame, "INVENTORY_FRAME_", frames);
    Api::InventoryItemAPI emote;
    emote.key = "INVENTORY_EMOTE_009";
    emote.tags = {"VIP"};
    inv.emote.push_back(emote);
    foundation::LocalDB::Queries::Settings::UpdateInventorySettings(inv);
    std::vector<Api::LevelItem> levels;
    for (int l = 1; l <= 10; ++l) {
        Api::LevelItem item;
        item.level = l;
        // Each level spans 500 XP and the ranges meet without a gap: level 3 runs from 1000 to
        // 1499 and level 4 starts at 1500.
        item.minXP = (l - 1) * 500;
        item.maxXP = l * 500 - 1;
        levels.push_back(item);
    }
    foundation::LocalDB::Queries::Settings::UpdateLevelSettings(levels);
}

struct Player {
    std::string id = "u-42";
    std::string name = "Arya";
    std::string username = "player100042";
    std::string mobile = "09120000042";
    bool vip = false;
    // The XP has to lie within the level's stored range, as 1200 does for level 3; change one and
    // the other should follow.
    int games = 8, wins = 3, leaves = 0, level = 3, xp = 1200, coin = 5000, nameChanges = 0, price = 1000;
    // The two streaks differ on purpose of telling them apart: a label that took the wrong one
    // would show 0 instead of 4.
    int bestStreak = 4, streak = 0;
    std::vector<std::string> owned = {"INVENTORY_CUE_001", "INVENTORY_AVATAR_003", "INVENTORY_FRAME_002"};
};

inline Api::UserDataModel Model(const Player& p) {
    Api::UserDataModel m;
    Api::UserProfile user;
    user.id = p.id;
    user.name = p.name;
    user.username = p.username;
    user.mobile = p.mobile;
    user.isVip = p.vip;
    m.user = user;
    Api::UserStats stats;
    stats.matchTotalCount = p.games;
    stats.matchWinCount = p.wins;
    stats.matchLeaveCount = p.leaves;
    stats.level = p.level;
    stats.xp = p.xp;
    stats.coin = p.coin;
    stats.userNameChangeCount = p.nameChanges;
    // Fixed for every stored player, so the behaviour text gets a top-skill sentence unless traits
    // of more weight fill it.
    stats.skillSpin = 3;
    m.stats = stats;
    Api::UserStreaks streaks;
    streaks.bestWinStreakCount = p.bestStreak;
    streaks.winStreakCount = p.streak;
    m.streaks = streaks;
    Api::UserStatus status;
    status.changeNamePriceInCoin = p.price;
    m.status = status;
    pool::json::RowList<Api::UserEquippable> owned;
    for (const auto& key : p.owned) {
        Api::UserEquippable e;
        e.key = key;
        e.isEquipped = true;
        owned.push_back(e);
    }
    m.equippables = owned;
    return m;
}

inline void StorePlayer(const Player& p) {
    foundation::LocalDB::Queries::User::UpdateUserData(Model(p));
}

} // namespace profiletest
