// Every load of the local database re-reads and re-parses its file, and every update rewrites it crash-safely
// (temporary file, flush to disk, rename): these measure what one query costs.
#include "foundation/storage/LocalDB.h"

#include "engine/core/Paths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using com::kavo::io::IO;

struct Item {
    std::string id;
    std::string key;
    int amount = 0;
    bool isEquipped = false;
    POOL_JSON_FIELDS(id, key, amount, isEquipped)
};

class DataFolder {
public:
    DataFolder() {
        std::random_device seed;
        path_ = fs::temp_directory_path() / ("pool-foundation-bench-" + std::to_string(seed()));
        engine::Paths::SetPersistentDataPath(path_);
    }
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }

private:
    fs::path path_;
};

std::vector<Item> Items(int count) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        items.push_back({"id-" + std::to_string(i), "INVENTORY_CUE_" + std::to_string(i), i, i == 0});
    }
    return items;
}

void BM_ReadStoredList(benchmark::State& state) {
    DataFolder folder;
    IO::Save(Items(static_cast<int>(state.range(0))), "user_equippables");
    for (auto _ : state) {
        auto items = IO::ReadStored<std::vector<Item>>("user_equippables");
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_ReadStoredList)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_SaveList(benchmark::State& state) {
    DataFolder folder;
    const auto items = Items(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        IO::Save(items, "user_equippables");
    }
}
BENCHMARK(BM_SaveList)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
