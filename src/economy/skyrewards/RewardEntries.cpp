/*
 * Builds inbox entries from the stored claimables and progress notices, then turns an entry into
 * the texts and icon keys of a list row or a preview. Claimables and notices take separate
 * branches: the first are named by key and category, the second by level or by achievement tier.
 * Nothing is cached, so each call reads the local tables again and a text can change between two
 * calls when the tables do. Missing tables or rows lead to fallback texts instead of errors.
 */
#include "economy/skyrewards/RewardEntries.h"

#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "match/cueeffects/CueShotEffectRegistry.h"

#include <algorithm>
#include <cctype>

namespace economy {

namespace Api = Tavrin::Network::Api;
using UserQ = foundation::LocalDB::Queries::User;
using SettingsQ = foundation::LocalDB::Queries::Settings;

namespace {

// Texts composed here.
constexpr const char* kLevelIconKey = "levelup_icon";
constexpr const char* kBadgeCategory = "BADGE_ICONS";
constexpr const char* kCoinWord = "سکه";
constexpr const char* kCashWord = "اسکناس";
constexpr const char* kTier1 = "آماتور";
constexpr const char* kTier2 = "ماهر";
constexpr const char* kTier3 = "استاد";
constexpr const char* kAchievementUnlocked = "Achievement Unlocked";

// The cast to unsigned char matters: std::tolower is undefined for negative values, which plain
// char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

std::string TierKey(int tier) { return "badges_tier" + std::to_string(tier); }

// Names the level by number only when the settings hold a row for it with a key: level 7 then
// gives "Level 7". An unknown level or an empty key gives the plain text.
std::string LevelTitle(int level) {
    auto levels = SettingsQ::GetLevelSettings();
    if (levels) {
        for (const auto& row : *levels) {
            if (row.level == level) {
                return row.key.empty() ? "Level Up" : "Level " + std::to_string(level);
            }
        }
    }
    return "Level Up";
}

// Zero and negative numbers give an empty text, so a level of 0 shows no number.
std::string Positive(int n) { return n >= 1 ? std::to_string(n) : std::string(); }

} // namespace

std::vector<Reward> RewardEntries::Load() {
    std::vector<Reward> out;
    for (const auto& c : UserQ::GetClaimables().value_or(std::vector<Api::UserClaimables>{})) {
        Reward r;
        r.id = c.id;
        r.key = c.key;
        r.category = c.itemKey;
        // A claimable without an amount counts as 0, which later leaves out its "x n" text and its
        // share in the claimed totals.
        r.quantity = c.amount.value_or(0);
        r.source = RewardSource::Claimable;
        out.push_back(std::move(r));
    }
    for (const auto& n : UserQ::GetProgressNotifs().value_or(std::vector<Api::UserProgressNotif>{})) {
        out.push_back(FromNotice(n.id, n.type, n.item, n.from, n.to));
    }
    return out;
}

// Fills in the icon key at once, so the entry can be shown without its notice. A level notice has
// no category; any other type is treated as an achievement and gets the badge category.
Reward RewardEntries::FromNotice(const std::string& id, const std::string& type, const std::string& item, int from,
                                 int to) {
    Reward r;
    r.id = id;
    r.notifType = type;
    r.notifItem = item;
    r.notifFrom = from;
    r.notifTo = to;
    r.source = RewardSource::ProgressNotif;
    if (type == Api::UserProgressNotif::Types::LEVEL) {
        r.key = kLevelIconKey;
    } else {
        // The tier comes from the player's stored tasks and not from the notice's own from and to
        // values.
        r.key = TierKey(AchievementTier(item));
        r.category = kBadgeCategory;
    }
    return r;
}

// Looks up the player's level in the achievement and never returns less than 1: levels 0 and 1
// give 1, level 3 gives 3. An unknown or empty id also gives 1.
int RewardEntries::AchievementTier(const std::string& itemId) {
    if (itemId.empty()) {
        return 1;
    }
    for (const auto& task : UserQ::GetTasks().value_or(std::vector<Api::UserTask>{})) {
        if (task.type != Api::UserTask::Types::ACHIEVEMENTS) {
            continue;
        }
        for (const auto& item : task.items) {
            if (item.id == itemId) {
                return item.level >= 2 ? item.level : 1;
            }
        }
        return 1; // only the first achievement group counts
    }
    return 1;
}

std::string RewardEntries::TierLabel(int tier) {
    switch (tier) {
    case 3: return kTier3;
    case 2: return kTier2;
    case 1: return kTier1;
    // Tiers above 3 have no word of their own, so 4 gives "Tier 4", while 0 and below give an
    // empty text.
    default: return tier <= 0 ? std::string() : "Tier " + std::to_string(tier);
    }
}

// Returns a copy, because the table read here is gone when the call ends.
std::optional<Api::TaskAchievementItem> RewardEntries::AchievementRow(const std::string& itemId) {
    if (itemId.empty()) {
        return std::nullopt;
    }
    for (auto& row : SettingsQ::GetTaskAchievementsSettings().value_or(std::vector<Api::TaskAchievementItem>{})) {
        if (row.id == itemId) {
            return row;
        }
    }
    return std::nullopt;
}

std::string RewardEntries::AchievementTitle(const std::string& itemId) {
    if (itemId.empty()) {
        return "Achievement";
    }
    auto row = AchievementRow(itemId);
    // A row with an empty title is treated like a missing row, and the id stands in.
    return row && !row->title.empty() ? row->title : itemId;
}

// Empty when the achievement is unknown, has no tiers, or the tier lies outside 1 to 3.
std::optional<Api::TaskAchievementTier> RewardEntries::TierReward(const std::string& itemId, int tier) {
    auto row = AchievementRow(itemId);
    if (!row || !row->tiers) {
        return std::nullopt;
    }
    switch (tier) {
    case 1: return row->tiers->tier1;
    case 2: return row->tiers->tier2;
    case 3: return row->tiers->tier3;
    default: return std::nullopt;
    }
}

std::string RewardEntries::DisplayName(const std::string& key, const std::string& category) {
    if (key.empty()) {
        return "";
    }
    // The currency test ignores case and comes before the inventory lookup, so an inventory key
    // containing "coin" or "cash" is named as currency too.
    const std::string lower = Lower(key);
    if (Has(lower, "coin")) {
        return "Coin";
    }
    if (Has(lower, "cash")) {
        return "Cash";
    }
    auto inv = SettingsQ::GetInventorySettings();
    if (!inv) {
        return key;
    }
    // The category picks the one inventory list to search. An unlisted category gives no list, and
    // the key itself becomes the name.
    const pool::json::RowList<Api::InventoryItemAPI>* list = category == "INVENTORY_CUE"          ? &inv->cue
                                                              : category == "INVENTORY_AVATAR"     ? &inv->avatar
                                                              : category == "INVENTORY_FRAME"      ? &inv->frame
                                                              : category == "INVENTORY_EMOTE"      ? &inv->emote
                                                              : category == "INVENTORY_SENTENCE"   ? &inv->sentence
                                                              : category == "INVENTORY_CUE_EFFECT" ? &inv->cueEffect
                                                                                                   : nullptr;
    if (list) {
        for (const auto& item : *list) {
            if (item.key == key) {
                return item.name;
            }
        }
    }
    return key;
}

std::string RewardEntries::CurrencyName(const std::string& key) {
    const std::string lower = Lower(key);
    // Coin is tested first, so a key containing both words counts as coin.
    return Has(lower, "coin") ? kCoinWord : Has(lower, "cash") ? kCashWord : "";
}

std::string RewardEntries::AmountText(int amount, const std::string& currencyWord) {
    return amount > 0 ? "<color=yellow>+" + std::to_string(amount) + "</color> " + currencyWord : std::string();
}

RewardListItemData RewardEntries::ListData(const Reward& e) {
    RewardListItemData d;
    d.id = e.id;
    d.key = e.key;
    d.category = e.category;
    d.quantity = e.quantity;
    d.source = e.source;
    // A first guess from the key. It stands for claimables, while both notice branches replace it.
    d.title = DisplayName(e.key, e.category);
    d.rewardText = e.quantity >= 1 ? "x " + std::to_string(e.quantity) : "";
    if (e.source == RewardSource::Claimable) {
        // The empty branches here leave both icon fields empty: an entry without a key has nothing
        // to look up, and a non-wallet key without a category has no atlas.
        if (e.key.empty()) {
        } else if (Has(e.key, "WALLET_COIN")) {
            d.iconKey = "COIN";
        } else if (Has(e.key, "WALLET_CASH")) {
            d.iconKey = "CASH";
        } else if (e.category.empty()) {
        } else if (e.category == "INVENTORY_CUE_EFFECT" || e.key.rfind("INVENTORY_CUE_EFFECT", 0) == 0) {
            d.iconAtlas = "INVENTORY_CUE";
            // An effect pack is drawn with the icon of its cue, taken from the cue atlas. A pack
            // the registry does not know falls back to its own key.
            const auto* def = match::CueShotEffectRegistry::GetByEffectPackKey(e.key);
            d.iconKey = def ? def->cueKey : e.key;
        } else {
            d.iconAtlas = e.category;
            d.iconKey = e.key;
        }
    } else if (e.notifType == Api::UserProgressNotif::Types::LEVEL) {
        d.title = LevelTitle(e.notifTo);
        // Subtitle and reward text are the same number here, so a row shows the level even though
        // a notice has no quantity.
        d.subtitle = d.rewardText = Positive(e.notifTo);
        d.iconKey = e.key;
    } else {
        // The tier is read anew, so the row follows the stored tasks even if they changed after
        // the entry was built.
        const int t = AchievementTier(e.notifItem);
        auto row = AchievementRow(e.notifItem);
        d.title = row && !row->title.empty() ? row->title : AchievementTitle(e.notifItem);
        d.subtitle = d.rewardText = TierLabel(t);
        d.iconAtlas = kBadgeCategory;
        d.iconKey = TierKey(t);
    }
    return d;
}

RewardPreviewData RewardEntries::PreviewData(const Reward& e) {
    RewardPreviewData p;
    p.source = e.source;
    if (e.source == RewardSource::Claimable) {
        const std::string cname = CurrencyName(e.key);
        const std::string name = DisplayName(e.key, e.category);
        // The preview of a claimable is identified by its key, not by the entry id that the server
        // gets on a claim.
        p.id = e.key;
        p.title = p.description = name;
        p.category = e.category;
        p.rewardText = AmountText(e.quantity, cname);
        p.rewardAmount = e.quantity;
        // For claimables this holds the displayed currency word; the achievement branch below
        // stores COIN or CASH instead.
        p.currencyKey = cname;
        p.spriteKey = e.key;
        return p;
    }
    p.notifType = e.notifType;
    if (e.notifType == Api::UserProgressNotif::Types::LEVEL) {
        p.id = p.spriteKey = e.key;
        p.title = p.description = LevelTitle(e.notifTo);
        p.subtitle = p.rewardText = Positive(e.notifTo);
        p.rewardAmount = e.notifTo;
        p.category = e.category;
        return p;
    }
    const int t = AchievementTier(e.notifItem);
    auto row = AchievementRow(e.notifItem);
    auto tier = TierReward(e.notifItem, t);
    // Points into the local tier value, so it is valid only while that lives. It is null when the
    // tier is missing or has no rewards.
    const auto* rewards = tier && tier->rewards ? &*tier->rewards : nullptr;
    // Coins win over cash and the two are never added: 100 coins with 5 cash give 100, and 0 coins
    // with 5 cash give 5.
    const int amount = rewards ? (rewards->coins > 0 ? rewards->coins : rewards->cash) : 0;
    const std::string currency = !rewards ? "" : rewards->coins > 0 ? "COIN" : "CASH";
    const std::string cname = currency == "COIN" ? kCoinWord : currency == "CASH" ? kCashWord : "";
    p.id = p.spriteKey = p.badgeTierKey = TierKey(t);
    p.badgeIconKey = "badges_texts_" + e.notifItem;
    p.title = row && !row->title.empty() ? row->title : AchievementTitle(e.notifItem);
    p.subtitle = TierLabel(t);
    p.description = row && !row->description.empty() ? row->description : kAchievementUnlocked;
    // The target count is added to the description only when it is positive.
    if (tier && tier->target > 0) {
        p.description += " (" + std::to_string(tier->target) + "بار)";
    }
    // A tier that pays nothing shows its tier name in place of an amount.
    p.rewardText = amount > 0 ? AmountText(amount, cname) : TierLabel(t);
    p.rewardAmount = amount;
    p.currencyKey = currency;
    p.category = kBadgeCategory;
    return p;
}

// Addresses are built from fixed names or from the category, so INVENTORY_CUE gives
// INVENTORY_CUE_RewardPreviewItem. An empty result makes the reward page use its fallback
// template.
std::string RewardEntries::PreviewAddress(const Reward& e) {
    if (e.source == RewardSource::ProgressNotif) {
        return e.notifType == "LEVEL"         ? "LevelUp_RewardPreviewItem"
               : e.notifType == "ACHIEVEMENT" ? "Badge_RewardPreviewItem"
                                              : "";
    }
    if (e.key.empty()) {
        return "";
    }
    const std::string lower = Lower(e.key);
    // Currency is tested before the category, in the same order as in DisplayName, so name and
    // template agree.
    if (Has(lower, "coin")) {
        return "Coin_RewardPreviewItem";
    }
    if (Has(lower, "cash")) {
        return "Cash_RewardPreviewItem";
    }
    return e.category.empty() ? "" : e.category + "_RewardPreviewItem";
}

} // namespace economy
