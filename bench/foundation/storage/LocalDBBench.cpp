// Every load of the local database re-reads and re-parses its file, and every update rewrites it crash-safely
// (temporary file, flush to disk, rename): these measure what one query costs.
#include "foundation/storage/LocalDB.h"
#include "foundation/io/IO.h"
#include "foundation/storage/LocalDBUser.h"

#include "engine/core/Paths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using com::kavo::io::IO;

// The record type of the list benchmarks; POOL_JSON_FIELDS names the members that go into the
// stored JSON.
struct Item {
    std::string id;
    std::string key;
    int amount = 0;
    bool isEquipped = false;
    POOL_JSON_FIELDS(id, key, amount, isEquipped)
};

// Points the persistent data path at a temporary folder for one benchmark and deletes that folder
// at the end. Declare it before the first save or query, since those depend on the path it sets.
class DataFolder {
public:
    DataFolder() {
        std::random_device seed;
        // The random suffix keeps runs from sharing a folder, and so from reading each other's
        // stored files.
        path_ = fs::temp_directory_path() / ("pool-foundation-bench-" + std::to_string(seed()));
        engine::Paths::SetPersistentDataPath(path_);
    }
    ~DataFolder() {
        // The error-code overload reports a failed removal without throwing, which would otherwise
        // end the program from inside a destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }

private:
    fs::path path_;
};

// Rows are told apart by their index and only the first is equipped: Items(3) gives id-0, id-1 and
// id-2 with amounts 0, 1 and 2.
std::vector<Item> Items(int count) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        items.push_back({"id-" + std::to_string(i), "INVENTORY_CUE_" + std::to_string(i), i, i == 0});
    }
    return items;
}

void BM_ReadStoredList(benchmark::State& state) {
    DataFolder folder;
    // Written once before timing, under the same name the loop reads, so an iteration covers only
    // the read and parse of 10 or 200 items.
    IO::Save(Items(static_cast<int>(state.range(0))), "user_equippables");
    for (auto _ : state) {
        auto items = IO::ReadStored<std::vector<Item>>("user_equippables");
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_ReadStoredList)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_SaveList(benchmark::State& state) {
    DataFolder folder;
    // Built outside the loop, so that making the strings doesn't count towards the cost of a save.
    const auto items = Items(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        IO::Save(items, "user_equippables");
    }
}
BENCHMARK(BM_SaveList)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

// A signed-in user's app state with a loadout of a few items and the last started match.
app::AppState SampleState() {
    app::AppState state;
    state.SetSelectedGameTableId("TABLE_02");
    economy::PlayerLoadout loadout;
    // The keys run from INVENTORY_CUE_0 to INVENTORY_CUE_19 while the item key is the same for all
    // twenty.
    for (int i = 0; i < 20; ++i) {
        Tavrin::Network::Api::UserEquippable item;
        item.key = "INVENTORY_CUE_" + std::to_string(i);
        item.itemKey = "INVENTORY_CUE";
        loadout.equipables.push_back(item);
    }
    state.SetLoadout(loadout);
    state.SetLastStartedMatch(foundation::LocalDB::Queries::GetSampleMatchResponse());
    return state;
}

void BM_GetAppState(benchmark::State& state) {
    DataFolder folder;
    const app::AppState stored = SampleState();
    // Stores the state before timing starts, so that each iteration loads a filled record from
    // this benchmark's own folder.
    foundation::LocalDB::Queries::UpdateAppState(&stored);
    for (auto _ : state) {
        auto loaded = foundation::LocalDB::Queries::GetAppState();
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_GetAppState)->Unit(benchmark::kMicrosecond);

// The full user record of a sign-in: thirteen files, each rewritten crash-safely.
void BM_UpdateUserDataFanOut(benchmark::State& state) {
    namespace Api = Tavrin::Network::Api;
    DataFolder folder;
    // All thirteen sections get a value, some of them only a default one, so that none is absent
    // when the record is stored. The lists hold 30 equippables, 10 consumables, 5 claimables, 6
    // tasks and 2 progress notifications; changing these sizes changes what the timing means.
    Api::UserDataModel data;
    data.user.emplace().name = "Player";
    data.stats.emplace().coin = 1000;
    data.settings.emplace();
    data.rewards.emplace();
    data.equippables.emplace();
    for (int i = 0; i < 30; ++i) {
        Api::UserEquippable item;
        item.key = "INVENTORY_AVATAR_" + std::to_string(i);
        data.equippables->push_back(item);
    }
    data.consumables = std::vector<Api::UserConsumable>(10);
    data.claimables = std::vector<Api::UserClaimables>(5);
    data.streaks.emplace();
    data.tutorials.emplace();
    data.status.emplace();
    data.session.emplace();
    data.tasks = std::vector<Api::UserTask>(6);
    data.progressNotifs = std::vector<Api::UserProgressNotif>(2);
    for (auto _ : state) {
        // The same record is passed each time, so iterations differ only in the cost of storing
        // it.
        foundation::LocalDB::Queries::User::UpdateUserData(data);
    }
}
BENCHMARK(BM_UpdateUserDataFanOut)->Unit(benchmark::kMicrosecond);

} // namespace
