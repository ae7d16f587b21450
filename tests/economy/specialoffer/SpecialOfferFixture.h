/*
 * Supplies a shop table whose packs match the special offer's tiers, and an environment that
 * isolates stored data, preferences, random numbers and the clock for as long as it lives.
 * Constructing an Environment installs these and destroying it takes them down, so it must exist
 * before a test stores anything.
 */
#pragma once

#include "economy/offers/OfferContext.h"
#include "engine/core/Clock.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "foundation/models/ShopItem.h"
#include "foundation/storage/LocalDBSettings.h"

#include <filesystem>
#include <unistd.h>

namespace specialoffertest {

namespace Api = Tavrin::Network::Api;

inline Api::ShopItem Pack(std::string key, int coin, int cash, int price) {
    Api::ShopItem r;
    r.key = std::move(key);
    r.coin = coin;
    r.cash = cash;
    r.currency = "TOMAN";
    r.price = price;
    // Copies from r.key because the key parameter has already been moved from.
    r.name = r.key;
    r.tags = {"PACK", coin > 0 ? "COIN" : "CASH"};
    return r;
}

// A shop table with one pack for each coin and cash tier of the special offer.
inline std::vector<Api::ShopItem> TierShop() {
    return {Pack("coin_pack_1", 4000, 0, 29000),   Pack("coin_pack_2", 8000, 0, 49000),
            Pack("coin_pack_3", 15000, 0, 79000),  Pack("coin_pack_4", 30000, 0, 139000),
            Pack("coin_pack_5", 60000, 0, 249000), Pack("coin_pack_6", 125000, 0, 449000),
            Pack("cash_pack_1", 0, 40, 29000),     Pack("cash_pack_2", 0, 80, 49000),
            Pack("cash_pack_3", 0, 160, 89000),    Pack("cash_pack_4", 0, 320, 169000),
            Pack("cash_pack_5", 0, 640, 299000),   Pack("cash_pack_6", 0, 1280, 549000)};
}

// A data folder and stored preferences of the test's own, on a manual clock.
struct Environment {
    static constexpr std::int64_t Start = 1767000000000; // ms since the epoch
    engine::ManualClock clock;
    // Declared after the clock it refers to, so it is destroyed first and never outlives it.
    engine::ScopedClock scoped{clock};
    std::filesystem::path dir;

    Environment() {
        clock.SetUtcUnixMs(Start);
        dir = std::filesystem::temp_directory_path() / ("pool_specialoffer_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Paths::SetPersistentDataPath(dir);
        // The folder was created just above, so the preferences file has a place to be written.
        engine::Prefs::UseFile(dir / "prefs.json");
        engine::Random::InitState(7);
        Tavrin::OfferEngine::OfferContext::Clear();
    }
    ~Environment() {
        Tavrin::OfferEngine::OfferContext::Clear();
        engine::Prefs::DeleteAll();
        engine::Paths::Reset();
        std::filesystem::remove_all(dir);
    }
    // The clock advances in seconds, so 70 hours becomes 252,000.
    void Hours(double h) { clock.Advance(h * 3600.0); }
};

} // namespace specialoffertest
