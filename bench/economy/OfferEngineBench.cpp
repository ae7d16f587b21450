// What the offer engine costs: the 17 rules' gates over one set of facts (the budget is 50 us), a whole
// evaluation with its facts read from the local database, and one write of the display history (2 ms).
#include "economy/offers/OfferFrequencyStore.h"
#include "economy/offers/OfferTriggerEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "foundation/storage/LocalDBUser.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Tavrin::OfferEngine;
namespace Api = Tavrin::Network::Api;
using Users = foundation::LocalDB::Queries::User;

class DataFolder {
public:
    DataFolder() {
        std::random_device seed;
        path_ = fs::temp_directory_path() / ("pool-offers-bench-" + std::to_string(seed()));
        engine::Paths::SetPersistentDataPath(path_);
        engine::Log::SetConsoleEnabled(false);
        OfferTriggerEngine::VerboseLogging = false;
    }
    ~DataFolder() {
        OfferTriggerEngine::ResetForTests();
        std::error_code ec;
        fs::remove_all(path_, ec);
    }

private:
    fs::path path_;
};

// A player with a history: fifty sessions and, when `full`, every offer shown a few times and a month of views of
// twenty items (the most the record keeps of them); otherwise three offers shown and three items viewed.
void FillHistory(bool full = true) {
    OfferFrequencyStore::Load();
    for (int i = 0; i < 50; ++i) {
        OfferFrequencyStore::LogSessionStart();
    }
    std::vector<const char*> keys = {"OFFER_STARTER_01", "OFFER_BANKRUPTCY_PAID", "RESCUE_LADDER_FREE", "RESCUE_LADDER_AD",
                            "OFFER_HIGH_STAKE_RECOVERY", "OFFER_FIRST_WIN", "OFFER_OPPONENT_CUE_MATCH",
                            "OFFER_SOCIAL_REFILL_VIP", "OFFER_TABLE_UNLOCK_BUNDLE", "OFFER_LEVELUP_MILESTONE",
                            "OFFER_FLASH_LEGENDARY", "OFFER_ABANDONMENT_ALTERNATIVE", "OFFER_VIP_UPSELL_BUYER",
                            "OFFER_VIP_HIGH_ENGAGEMENT", "OFFER_WELCOME_BACK", "OFFER_SECOND_PURCHASE_LADDER",
                            "OFFER_VIP_RENEWAL"};
    keys.resize(full ? keys.size() : 3);
    for (const char* key : keys) {
        for (int i = 0; i < 4; ++i) {
            OfferFrequencyStore::RecordOfferShown(key, "INVENTORY_CUE_" + std::to_string(i));
            OfferFrequencyStore::RecordShownForMilestone(key, 5 * i);
        }
        OfferFrequencyStore::RecordDismiss(key);
    }
    auto& views = OfferFrequencyStore::Data().ItemViewLog;
    for (int item = 0; item < (full ? 20 : 3); ++item) {
        auto& days = views["INVENTORY_CUE_" + std::to_string(item)];
        for (int d = 1; d <= (full ? 30 : 5); ++d) {
            days.push_back("2026-11-" + std::string(d < 10 ? "0" : "") + std::to_string(d));
        }
    }
    OfferFrequencyStore::Save();
}

OfferEligibilityContext Facts() {
    OfferEligibilityContext c;
    c.Level = 10;
    c.Coins = 150;
    c.MatchesPlayed = 40;
    c.TotalWins = 1;
    c.HoursSinceFirstPurchase = -1;
    c.DaysUntilVipExpiry = -1;
    c.Free6hRewardAvailable = true;
    c.RewardedAdAvailable = true;
    c.RewardedAdCountRemaining = 2;
    c.IsPostMatch = true;
    c.TableTier = 2;
    c.TableStake = 2500;
    c.OpponentCueKey = "INVENTORY_CUE_7";
    c.OpponentCueRarity = ItemRarity::Legendary;
    c.DailySessionsCount = 3;
    c.FreeRewardsClaimedToday = 2;
    c.DaysSinceLastLogin = 8;
    c.LastViewedItemKey = "INVENTORY_CUE_9";
    c.LastViewedItemRarity = ItemRarity::Legendary;
    c.LastViewedItemSessionViews = 3;
    c.NewlyUnlockedTableKey = "table03";
    c.NewlyUnlockedTableTier = 2;
    return c;
}

// Every trigger point once: all 17 rules, each through its gates.
void BM_AllRulesOverOneSetOfFacts(benchmark::State& state) {
    DataFolder folder;
    OfferTriggerEngine::Initialize();
    FillHistory();
    const OfferEligibilityContext facts = Facts();
    for (auto _ : state) {
        size_t candidates = 0;
        for (int point = 0; point <= static_cast<int>(TriggerPoint::FailedTableEntry); ++point) {
            candidates += OfferTriggerEngine::CollectCandidates(static_cast<TriggerPoint>(point), facts).size();
        }
        benchmark::DoNotOptimize(candidates);
    }
}
BENCHMARK(BM_AllRulesOverOneSetOfFacts)->Unit(benchmark::kMicrosecond);

// The facts of one evaluation as read from the player's stored records.
void BM_BuildFactsFromStoredRecords(benchmark::State& state) {
    DataFolder folder;
    Api::UserStats stats;
    stats.level = 10;
    stats.coin = 150;
    Users::UpdateStats(stats);
    Users::UpdateRewards(Api::UserRewards{});
    Users::UpdateStatus(Api::UserStatus{});
    OfferTriggerEngine::Initialize();
    FillHistory();
    for (auto _ : state) {
        benchmark::DoNotOptimize(OfferTriggerEngine::BuildEligibilityContext(nullptr, nullptr));
    }
}
BENCHMARK(BM_BuildFactsFromStoredRecords)->Unit(benchmark::kMicrosecond);

// One change of the history handed to the writer: the caller's cost. `disk:1` also waits for the crash-safe write.
void BM_SaveFrequencyRecord(benchmark::State& state) {
    DataFolder folder;
    FillHistory(state.range(0) != 0);
    const bool waitForDisk = state.range(1) != 0;
    long long n = 0;
    for (auto _ : state) {
        // A record that differs each time: the store would skip writing identical bytes.
        OfferFrequencyStore::Data().GlobalLastMatchTimestamp = std::to_string(++n);
        OfferFrequencyStore::Save();
        if (waitForDisk) {
            OfferFrequencyStore::Flush();
        }
    }
    OfferFrequencyStore::Flush();
    state.counters["bytes"] =
        static_cast<double>(fs::file_size(engine::Paths::PersistentDataPath() / "offer_frequency_store"));
}
BENCHMARK(BM_SaveFrequencyRecord)->ArgNames({"full", "disk"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

namespace {
void BM_WriteFrequencyRecordText(benchmark::State& state) {
    DataFolder folder;
    FillHistory();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool::json::Write(OfferFrequencyStore::Data(), pool::json::Format::Indented));
    }
}
BENCHMARK(BM_WriteFrequencyRecordText)->Unit(benchmark::kMillisecond);
} // namespace
