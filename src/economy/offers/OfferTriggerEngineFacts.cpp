// The facts an evaluation gathers: user records and settings of the local database, the currency library, the
// signed-in account, the match socket's last finished match and the offer frequency store.
#include "base/Format.h"
#include "economy/offers/OfferFrequencyStore.h"
#include "economy/offers/OfferTriggerEngine.h"
#include "engine/core/Log.h"
#include "foundation/currency/Economy.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixSocket.h"

#include <algorithm>
#include <limits>

namespace Tavrin::OfferEngine {

using engine::DateTime;
using foundation::LocalDB;
using Network::Api::InventoryItemAPI;
using Network::Api::TableItem;
using Store = OfferFrequencyStore;
using Users = foundation::LocalDB::Queries::User;
namespace Currency = Qarn::Economy;

namespace {

// With ticks of 100 nanoseconds a day is 864,000,000,000 of them, so dividing a tick count by this
// gives a whole day number.
constexpr std::int64_t TicksPerDay = 24LL * 3600 * 10000000LL;

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, so a huge balance never
// turns negative.
int ClampToInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The cached balance of the library, else the stored statistic.
int Balance(Currency::Configuration::CURRENCY which, const std::optional<Network::Api::UserStats>& stats) {
    // Two things can be missing here, the currency's definition and its cached balance; either one
    // drops through to the statistics.
    if (auto def = Currency::Configuration::Load().GetCurrency(which)) {
        if (auto balance = Currency::Economy::GetCurrencyBalance(def->Id)) {
            return ClampToInt(balance->Balance);
        }
    }
    if (!stats) {
        return 0;
    }
    // Anything other than COIN reads the cash field, so a third currency would need a case of its
    // own here.
    return which == Currency::Configuration::CURRENCY::COIN ? stats->coin : stats->cash;
}

// The position in this order is a table's tier. BuildMatchContext and DetectTableUnlock both
// number tables through it, which keeps their tiers comparable. The sort runs on a copy and is
// stable, so tables that compare equal keep their stored order and their tier does not change from
// call to call.
std::vector<TableItem> SortedTables(const std::vector<TableItem>& tables) {
    std::vector<TableItem> sorted = tables;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TableItem& a, const TableItem& b) { return a.CompareTo(b) < 0; });
    return sorted;
}

// The result points into the inventory passed in and is valid only while that object lives and its
// lists are unchanged. The first match in list order wins; null means the key is in none of the
// six lists.
const InventoryItemAPI* FindInventoryItem(const Network::Api::Inventory& inv, const std::string& key) {
    for (const auto* list : {&inv.cue, &inv.avatar, &inv.frame, &inv.emote, &inv.sentence, &inv.cueEffect}) {
        for (const InventoryItemAPI& item : *list) {
            if (item.key == key) {
                return &item;
            }
        }
    }
    return nullptr;
}

std::array<std::string, 3> VideoDates(const Network::Api::UserRewards& r) {
    return {r.lastVideoAdsDate, r.lastVideoAdsSecondDate, r.lastVideoAdsThirdDate};
}

// The stored records one evaluation reads, each once.
struct Records {
    // These initializers run whenever a Records is constructed, so creating one costs six reads.
    // An optional left empty means the read gave no record, and each helper below decides what
    // that counts as.
    std::optional<Network::Api::UserStats> stats = Users::GetStats();
    std::optional<Network::Api::UserProfile> profile = Users::GetProfile();
    std::optional<Network::Api::UserRewards> rewards = Users::GetRewards();
    std::optional<Network::Api::UserStatus> status = Users::GetStatus();
    std::optional<std::vector<Network::Api::UserConsumable>> consumables = Users::GetConsumables();
    std::optional<Network::Api::Inventory> inventory = LocalDB::Queries::Settings::GetInventorySettings();
};

// Gives -1 when there is no stats record or its date does not parse, which keeps "no known
// purchase" apart from a count of hours.
int HoursSinceFirstPurchase(const std::optional<Network::Api::UserStats>& stats) {
    std::optional<DateTime> first = stats ? Store::ParseTime(std::string_view(stats->firstPurchaseDate)) : std::nullopt;
    return first ? Store::WholeHoursSince(*first) : -1;
}

int DaysUntilVipExpiry(const std::optional<Network::Api::UserProfile>& profile) {
    if (!profile || !profile->isVip) {
        return -1;
    }
    std::optional<DateTime> expiry = Store::ParseTime(std::string_view(profile->vipExpiryDate));
    if (!expiry) {
        return -1;
    }
    // Both times are cut to day numbers before the subtraction, so this counts midnights and not
    // spans of 24 hours. At 23:00, an expiry at 01:00 the next day gives 1 though two hours are
    // left, and one at 23:30 the same day gives 0. An expiry dated yesterday gives -1, the same as
    // no VIP, if the flag is still set.
    return ClampToInt(expiry->ticks / TicksPerDay - DateTime::UtcNow().ticks / TicksPerDay);
}

// The daily slot alone: the videos are the ladder's next rung, with facts of their own.
bool FreeRewardAvailable(const Records& r) {
    // No rewards record counts as never claimed. A missing status record makes the interval 0,
    // which CanClaim accepts at once.
    return !r.rewards ||
           OfferTriggerEngine::CanClaim(r.rewards->lastFreeCoinsDate, r.status ? r.status->freeCoinInterval : 0);
}

int RewardedAdCountRemaining(const Records& r) {
    if (!r.rewards) {
        // Without a record none of the three videos counts as watched, so all three remain.
        return 3;
    }
    const std::int64_t interval = r.status ? r.status->videoAdCoinInterval : 0;
    int count = 0;
    for (const std::string& date : VideoDates(*r.rewards)) {
        // The three slots cool down separately against one shared interval. With an interval of
        // 3,600,000 ms, a video watched 10 minutes ago adds 0, one watched two hours ago adds 1
        // and a date that does not parse adds 1, so 2 remain.
        count += OfferTriggerEngine::CanClaim(date, interval) ? 1 : 0;
    }
    return count;
}

int FreeRewardsClaimedToday(const std::optional<Network::Api::UserRewards>& rewards) {
    if (!rewards) {
        return 0;
    }
    // Both sides in UTC: a claim near midnight in Tehran (UTC+3:30) belongs to the UTC day it happened on.
    const std::string today = DateTime::UtcNow().ToDateString();
    int count = 0;
    // One free-coin slot and three video slots, so the result lies between 0 and 4. Each slot
    // keeps just its last date, so a slot claimed twice today still counts once.
    for (const std::string& date : {rewards->lastFreeCoinsDate, rewards->lastVideoAdsDate,
                                    rewards->lastVideoAdsSecondDate, rewards->lastVideoAdsThirdDate}) {
        std::optional<DateTime> t = Store::ParseTime(std::string_view(date));
        // The condition of the ?: is the whole "parsed and dated today" test; a date that does not
        // parse adds 0.
        count += t && t->ToDateString() == today ? 1 : 0;
    }
    return count;
}

// Joins two records: the inventory tells which keys carry the tag, the consumables tell how many
// of each key the player holds. If either is missing the answer is 0.
int ConsumableAmountByCategory(const Records& r, const std::string& categoryTag) {
    if (!r.consumables || !r.inventory) {
        return 0;
    }
    // A set, so an item found in several lists, or carrying the tag twice, does not have its
    // amount added twice.
    std::set<std::string, std::less<>> keys;
    const auto& inv = *r.inventory;
    for (const auto* list : {&inv.cue, &inv.avatar, &inv.frame, &inv.emote, &inv.sentence, &inv.cueEffect}) {
        for (const InventoryItemAPI& item : *list) {
            if (std::find(item.tags.begin(), item.tags.end(), categoryTag) != item.tags.end()) {
                keys.insert(item.key);
            }
        }
    }
    // Summed in 64 bits and clamped at the end, so adding many stacks cannot overflow an int on
    // the way.
    std::int64_t sum = 0;
    for (const auto& c : *r.consumables) {
        if (keys.contains(c.key)) {
            sum += c.amount.value_or(0);
        }
    }
    return ClampToInt(sum);
}

} // namespace

// More than a read: the unlock detection near the end updates the stored table set and may save a
// pending unlock, so an extra call has lasting effects. Either pointer may be null, and the fields
// that belong to it then keep their defaults.
OfferEligibilityContext OfferTriggerEngine::BuildEligibilityContext(const MatchContext* match,
                                                                    const ItemContext* item) {
    OfferEligibilityContext c;
    // Read once up front, so the facts drawn from these records below come from the same reading.
    const Records r;
    // Without a stats record the level also keeps its default, and the unlock detection below then
    // works with that default.
    if (r.stats) {
        c.Level = r.stats->level;
        c.MatchesPlayed = r.stats->matchTotalCount;
        c.TotalWins = r.stats->matchWinCount;
        c.TotalPurchases = r.stats->totalPurchases;
        c.CurrencyPurchasesInLast30Days = r.stats->purchaseCountInLast30Days;
    }
    // At LobbyEntered the library still holds the balances from before the profile reply that raised it.
    c.Coins = Balance(Currency::Configuration::CURRENCY::COIN, r.stats);
    c.Cash = Balance(Currency::Configuration::CURRENCY::CASH, r.stats);
    const Network::Auth::UserPtr user = Network::Auth::Authenticator::User();
    c.IsVipActive = user && user->IsVIP;
    c.HoursSinceFirstPurchase = HoursSinceFirstPurchase(r.stats);
    c.DaysUntilVipExpiry = DaysUntilVipExpiry(r.profile);
    c.Free6hRewardAvailable = FreeRewardAvailable(r);
    c.RewardedAdCountRemaining = RewardedAdCountRemaining(r);
    // Derived from the count just taken, so the flag and the number cannot disagree.
    c.RewardedAdAvailable = c.RewardedAdCountRemaining > 0;
    c.FreeRewardsClaimedToday = FreeRewardsClaimedToday(r.rewards);
    c.EmojiUsesRemaining = ConsumableAmountByCategory(r, "EMOTE");
    c.ChatUsesRemaining = ConsumableAmountByCategory(r, "SENTENCE");
    c.ConsumableBalance = c.EmojiUsesRemaining + c.ChatUsesRemaining;
    c.DailySessionsCount = Store::GetDailySessionsCount();
    // Two sources may know of an absence, the value held by the engine and the frequency store;
    // the longer one wins.
    c.DaysSinceLastLogin = std::max(_daysSinceLastLogin, Store::GetDaysSinceLastLogin());
    if (match) {
        c.IsPostMatch = true;
        c.WonMatch = match->IsWinner;
        c.TableStake = match->TableStake;
        c.TableTier = match->TableTier;
        c.PostMatchCoins = match->PostMatchCoins;
        c.OpponentCueKey = match->OpponentCueKey;
        c.OpponentCueRarity = match->OpponentCueRarity;
        c.PlayerOwnsOpponentCue = match->PlayerOwnsOpponentCue;
    }
    if (item) {
        c.LastViewedItemKey = item->ItemKey;
        c.LastViewedItemRarity = item->Rarity;
        c.LastViewedItemOwned = item->IsOwned;
        // The view count comes from the frequency store and not from the item context, so it is
        // the count at this evaluation.
        c.LastViewedItemSessionViews = Store::GetItemSessionViews(item->ItemKey);
    }
    // Has to come after the level is filled in, because the detection compares that level with
    // each table's required level.
    if (auto unlock = DetectTableUnlock(c.Level)) {
        engine::Log::Info(std::string(LogTag) + " BuildEligibilityContext — newly unlocked table '" + unlock->first +
                          "' — persisting pending-unlock flag for lobby.");
        Users::SetPendingTableUnlock(unlock->first);
        // The move empties the key inside unlock, so it stays behind the log line and the save
        // that still read it.
        _heldTableUnlock = std::move(unlock);
    }
    // DetectTableUnlock reports a table once and then treats it as known. Holding the find on the
    // engine lets later contexts carry it too, not just the one that discovered it.
    if (_heldTableUnlock) {
        c.NewlyUnlockedTableKey = _heldTableUnlock->first;
        c.NewlyUnlockedTableTier = _heldTableUnlock->second;
    }
    return c;
}

// Reads the stats record alone instead of building a full Records.
int OfferTriggerEngine::GetHoursSinceFirstPurchase() { return HoursSinceFirstPurchase(Users::GetStats()); }

int OfferTriggerEngine::GetDaysUntilVipExpiry() { return DaysUntilVipExpiry(Users::GetProfile()); }

// A claim is open when no wait is set, when the last date does not parse, or when the interval has
// passed. With 21,600,000 ms (six hours), 5 h 59 min gives 21,540,000 and is refused, while
// exactly six hours is accepted. A last date in the future gives a negative elapsed time and stays
// refused.
bool OfferTriggerEngine::CanClaim(const std::string& lastClaimDate, std::int64_t intervalMs) {
    if (intervalMs <= 0) {
        return true;
    }
    std::optional<DateTime> last = Store::ParseTime(std::string_view(lastClaimDate));
    if (!last) {
        return true;
    }
    const std::int64_t elapsedMs = (DateTime::UtcNow().ticks - last->ticks) / DateTime::TicksPerMillisecond;
    return elapsedMs >= intervalMs;
}

// Builds a full Records, so this one answer costs all six reads; BuildEligibilityContext shares a
// single instance among its facts instead.
bool OfferTriggerEngine::IsFreeRewardAvailable() { return FreeRewardAvailable(Records{}); }

bool OfferTriggerEngine::IsRewardedAdAvailable() { return GetRewardedAdCountRemaining() > 0; }

int OfferTriggerEngine::GetRewardedAdCountRemaining() { return RewardedAdCountRemaining(Records{}); }

int OfferTriggerEngine::GetFreeRewardsClaimedToday() { return FreeRewardsClaimedToday(Users::GetRewards()); }

int OfferTriggerEngine::GetConsumableAmountByCategory(const std::string& categoryTag) {
    return ConsumableAmountByCategory(Records{}, categoryTag);
}

// The first rarity tag in list order decides, not the highest: RARITY_COMMON followed by
// RARITY_EPIC gives Common. The match is exact and case-sensitive, and other tags are skipped.
ItemRarity OfferTriggerEngine::ParseRarityFromTags(const std::vector<std::string>& tags) {
    for (const std::string& tag : tags) {
        if (tag == "RARITY_LEGENDARY") {
            return ItemRarity::Legendary;
        }
        if (tag == "RARITY_EPIC") {
            return ItemRarity::Epic;
        }
        if (tag == "RARITY_RARE") {
            return ItemRarity::Rare;
        }
        if (tag == "RARITY_COMMON") {
            return ItemRarity::Common;
        }
    }
    return ItemRarity::Unknown;
}

ItemRarity OfferTriggerEngine::GetItemRarity(const std::string& itemKey) {
    // An empty key is answered without touching the database. BuildMatchContext relies on this
    // when the opponent has no cue.
    if (itemKey.empty()) {
        return ItemRarity::Unknown;
    }
    const auto inventory = LocalDB::Queries::Settings::GetInventorySettings();
    // The item points into the local inventory, so that variable has to stay alive until the tags
    // are parsed.
    const InventoryItemAPI* item = inventory ? FindInventoryItem(*inventory, itemKey) : nullptr;
    return item ? ParseRarityFromTags(item->tags) : ItemRarity::Unknown;
}

// Ownership means the key is among the stored equippables; consumables are not looked at. A
// missing record counts as not owned.
bool OfferTriggerEngine::DoesPlayerOwnItem(const std::string& itemKey) {
    if (itemKey.empty()) {
        return false;
    }
    const auto equippables = Users::GetEquippables();
    return equippables && std::any_of(equippables->begin(), equippables->end(),
                                      [&](const auto& e) { return e.key == itemKey; });
}

OfferTriggerEngine::ItemContext OfferTriggerEngine::BuildItemContext(const std::string& itemKey) {
    return {itemKey, GetItemRarity(itemKey), DoesPlayerOwnItem(itemKey)};
}

// The result and the table come from the caller, the opponent from the socket's last finished
// match. A part that cannot be found leaves its fields at their defaults, so the context is always
// returned.
OfferTriggerEngine::MatchContext OfferTriggerEngine::BuildMatchContext(bool isWinner, const std::string& tableId,
                                                                       const std::string&) {
    MatchContext m;
    m.IsWinner = isWinner;
    if (const auto tables = LocalDB::Queries::Settings::GetTableSettings(); tables && !tableId.empty()) {
        const std::vector<TableItem> sorted = SortedTables(*tables);
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (sorted[i].key == tableId) {
                // The tier is the zero-based place in sorted order: the third table gets 2.
                m.TableTier = static_cast<int>(i);
                m.TableStake = sorted[i].entryFee;
                break;
            }
        }
    }
    const auto stats = Users::GetStats();
    // Taken straight from the stored statistic, whereas the Coins fact of the eligibility context
    // prefers the library's cached balance.
    m.PostMatchCoins = stats ? stats->coin : 0;
    const std::shared_ptr<MorvixSocket> socket = MorvixSocket::Existing();
    const Network::Auth::UserPtr user = Network::Auth::Authenticator::User();
    // This is a pointer into the socket's match, so the local socket has to stay in scope while it
    // is used. The next condition checks both the pointer and whether a finished match is held.
    const auto* finished = socket && socket->match ? &socket->match->LastFinishedMatch : nullptr;
    if (finished && *finished && (*finished)->players && user) {
        const std::string me = user->UserId.value_or("");
        for (const auto& player : *(*finished)->players) {
            // The first player whose id differs from the user's is taken as the opponent, and the
            // loop stops there. Without a profile the cue key is empty, which the two lookups turn
            // into Unknown and false.
            if (player.id != me) {
                m.OpponentCueKey = player.profile ? player.profile->cue : std::string();
                m.OpponentCueRarity = GetItemRarity(m.OpponentCueKey);
                m.PlayerOwnsOpponentCue = DoesPlayerOwnItem(m.OpponentCueKey);
                break;
            }
        }
    }
    return m;
}

// The flag separates "nothing was ever saved" from "an empty list was saved". Both return an empty
// vector, but only the first lets DetectTableUnlock seed.
std::vector<std::string> OfferTriggerEngine::LoadPreviouslyUnlockedTables(bool& stored) {
    std::optional<std::vector<std::string>> keys = Users::GetPreviouslyUnlockedTables();
    stored = keys.has_value();
    return keys ? std::move(*keys) : std::vector<std::string>{};
}

void OfferTriggerEngine::SavePreviouslyUnlockedTables(const std::vector<std::string>& keys) {
    Users::SetPreviouslyUnlockedTables(keys);
}

// Compares the tables open at this level with those already known, then records the open ones as
// known. With required levels 1, 5 and 10 and only the first table known, level 5 reports the
// second table with tier 1; a second call at level 5 reports nothing.
std::optional<std::pair<std::string, int>> OfferTriggerEngine::DetectTableUnlock(int currentLevel) {
    const auto tables = LocalDB::Queries::Settings::GetTableSettings();
    // Leaves before anything is saved, so missing settings do not replace the known set with an
    // empty one.
    if (!tables || tables->empty()) {
        engine::Log::Info(std::string(LogTag) + " DetectTableUnlock — no table settings available, returning null.");
        return std::nullopt;
    }
    const std::vector<TableItem> sorted = SortedTables(*tables);
    std::vector<std::string> unlocked;
    for (const TableItem& t : sorted) {
        if (t.requiredLevel <= currentLevel) {
            unlocked.push_back(t.key);
        }
    }
    bool stored = false;
    std::vector<std::string> storedKeys = LoadPreviouslyUnlockedTables(stored);
    // Nothing to compare with (a fresh install): this detection only seeds the set, or every table that was always
    // open would count as new.
    const bool seeding = !stored && !_previouslyUnlockedTables;
    // The stored list takes precedence; the copy in memory serves only when the database returns
    // no list.
    std::set<std::string> previous = stored ? std::set<std::string>(storedKeys.begin(), storedKeys.end())
                                            : _previouslyUnlockedTables.value_or(std::set<std::string>{});
    std::optional<std::pair<std::string, int>> found;
    if (!seeding) {
        for (size_t i = 0; i < sorted.size(); ++i) {
            const TableItem& t = sorted[i];
            if (t.requiredLevel <= currentLevel && !previous.contains(t.key)) {
                found.emplace(t.key, static_cast<int>(i));
                // Only the lowest new tier is reported. A jump from level 1 to 10 that opens two
                // tables returns the first, yet both are saved below, so the second is not
                // reported later.
                break;
            }
        }
    }
    // Replaces the known set instead of adding to it, and does so even when seeding or when
    // nothing was found. A table whose required level rises above the player's drops out and
    // counts as new once it is reached again.
    _previouslyUnlockedTables = std::set<std::string>(unlocked.begin(), unlocked.end());
    SavePreviouslyUnlockedTables(unlocked);
    if (found) {
        engine::Log::Info(std::string(LogTag) +
                          base::Format(" DetectTableUnlock — newly unlocked table detected: '{0}' (tier {1}, level {2}).",
                                       found->first, found->second, currentLevel));
    } else {
        engine::Log::Info(std::string(LogTag) +
                          base::Format(" DetectTableUnlock — no newly unlocked table (currentLevel={0}, unlockedCount={1}).",
                                       currentLevel, unlocked.size()));
    }
    return found;
}

} // namespace Tavrin::OfferEngine
