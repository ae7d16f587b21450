/*
 * Builds the profile page's model out of the stored user records and game settings. Load puts
 * defaults into the object, then Fill overwrites what the records it finds can supply, so a
 * missing record leaves its defaults on show. Identity must be settled before the collection is
 * counted, because VIP status decides which owned items count. The percentages for wins and
 * collection share one rounding helper.
 */
#include "lobby/profile/ProfileData.h"

#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "lobby/profile/ProfileBehaviorEvaluator.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace lobby {

namespace {

constexpr const char* DefaultName = "سلطان بی نام";
constexpr const char* GuestStatus = "وضعیت ورود : ورود به عنوان مهمان";
constexpr const char* MobileStatus = "وضعیت ورود : ورود با موبایل";
constexpr const char* DefaultBehavior = "آفرین، بچه خوبی بودی!";

// Folds only A to Z, so the result doesn't depend on the locale, and the bytes of multi-byte UTF-8
// characters must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

ProfileData ProfileData::Load() {
    playerName = DefaultName;
    level = 0;
    currentXP = maxXP = minXP = 0;
    isVIP = false;
    isGuest = true;
    loginStatus = GuestStatus;
    gamesPlayed = wins = winstreak = 0;
    winRate = collectionProgress = 0;
    unlockedSkins = totalSkins = 0;
    behaviorMessage = DefaultBehavior;
    return *this;
}

// For example, 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives 38.
float ProfileData::WholePercent(int part, int whole) {
    if (whole <= 0) {
        // No matches played or an empty catalogue gives 0 instead of a division by zero.
        return 0;
    }
    // The rounding mode is the default one: to nearest, ties to even.
    return std::nearbyint(static_cast<float>(part) / static_cast<float>(whole) * 100.f);
}

void ProfileData::AddVipKeys(std::set<std::string>& set,
                             const pool::json::RowList<Tavrin::Network::Api::InventoryItemAPI>& items) {
    for (const auto& item : items) {
        // An empty key in the set would make Fill drop owned entries that have no key.
        if (item.key.empty()) {
            continue;
        }
        for (const std::string& tag : item.tags) {
            if (EqualsIgnoringCase(tag, Tavrin::Network::Api::InventoryItemAPI::TAGS::VIP)) {
                set.insert(item.key);
                break;
            }
        }
    }
}

std::set<std::string> ProfileData::BuildVipOnlyKeySet(const Tavrin::Network::Api::Inventory& inventory) {
    std::set<std::string> keys;
    for (const auto* list :
         {&inventory.cue, &inventory.avatar, &inventory.frame, &inventory.emote, &inventory.sentence}) {
        AddVipKeys(keys, *list);
    }
    return keys;
}

void ProfileData::Fill() {
    using User = foundation::LocalDB::Queries::User;
    using Settings = foundation::LocalDB::Queries::Settings;
    const auto stats = User::GetStats();
    const auto streaks = User::GetStreaks();
    const auto profile = User::GetProfile();
    if (stats) {
        // With no row for the player's level, maxXP and minXP keep their 0, and the view then
        // hides the XP bar.
        std::optional<Tavrin::Network::Api::LevelItem> levelItem;
        if (auto levels = Settings::GetLevelSettings()) {
            for (const auto& item : *levels) {
                if (item.level == stats->level) {
                    levelItem = item;
                    break;
                }
            }
        }
        gamesPlayed = stats->matchTotalCount;
        wins = stats->matchWinCount;
        winRate = WholePercent(wins, gamesPlayed);
        level = stats->level;
        if (levelItem) {
            maxXP = levelItem->maxXP;
            minXP = levelItem->minXP;
        }
        currentXP = stats->xp;
        behaviorMessage = ProfileBehaviorEvaluator::Evaluate(&*stats, streaks ? &*streaks : nullptr);
    }
    if (streaks) {
        winstreak = streaks->bestWinStreakCount;
    }
    if (profile) {
        playerName = profile->name;
        playerId = profile->id;
        isVIP = profile->isVip;
        // A guest is a profile without a mobile number; the status line follows from that.
        isGuest = profile->mobile.empty();
        loginStatus = isGuest ? GuestStatus : MobileStatus;
    }
    if (auto inventory = Settings::GetInventorySettings()) {
        totalSkins = static_cast<int>(inventory->cue.size() + inventory->avatar.size() + inventory->frame.size());
        // A VIP player gets an empty set, so everything owned counts. For others, 10 owned items
        // of which 2 are tagged VIP count as 8, and with 40 catalogue items that is 20 percent.
        const std::set<std::string> vipOnly = isVIP ? std::set<std::string>{} : BuildVipOnlyKeySet(*inventory);
        unlockedSkins = 0;
        // Every stored equippable counts, whatever its family, so the ratio can pass 100.
        for (const auto& owned : User::GetEquippables().value_or(std::vector<Tavrin::Network::Api::UserEquippable>{})) {
            unlockedSkins += vipOnly.count(owned.key) == 0;
        }
        collectionProgress = WholePercent(unlockedSkins, totalSkins);
    }
}

} // namespace lobby
