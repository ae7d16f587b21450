/*
 * Exercises the static Economy API and checks the result, the message, the cached balance and the
 * stored value after balance changes, purchases and rewards. EconomyTest rebuilds the shared state
 * for each case: it resets Economy, hands three currencies to Configuration, then installs a fresh
 * in-memory storage for balances and for the player's items. Into turns an Outcome into the
 * callback the API expects, so a test can read the reported result once the call returns. The
 * tests of the default storage at the end work on a preferences file in a temporary directory and
 * reopen that file to imitate a restart.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "foundation/currency/Economy.h"
#include "foundation/currency/EconomyStorageDefault.h"
#include "foundation/currency/PlayerBalanceChangeCallback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace Qarn::Economy;
using Result = Economy::Result;

// Balances and items in memory; an id that was never saved answers the caller's default.
class MemoryStorage final : public IEconomyStorage {
public:
    // Public so that tests can seed a stored value before Economy first reads it and inspect what
    // was written without asking Economy.
    std::map<std::string, std::int64_t> balances;
    std::map<std::string, int> items;
    std::int64_t LoadBalance(const std::string& id, std::int64_t d) override {
        // Looks up with find because operator[] would insert a zero on a mere read, and the id
        // could then no longer answer d. With only COIN=7 stored, COIN gives 7 and CASH gives the
        // default passed in.
        auto it = balances.find(id);
        return it == balances.end() ? d : it->second;
    }
    void SaveBalance(const std::string& id, std::int64_t v) override { balances[id] = v; }
    int LoadInventoryItem(const std::string& id, int d) override {
        auto it = items.find(id);
        return it == items.end() ? d : it->second;
    }
    void SaveInventoryItem(const std::string& id, int v) override { items[id] = v; }
};

// Starts with a message that no test expects, so a callback that never ran shows up as a mismatch
// instead of passing for a success.
struct Outcome {
    Result result = Result::Successful;
    std::string message = "(no callback)";
};

// Holds out by reference, so the Outcome has to outlive the callback. The tests read it straight
// after the call, which relies on the callback having run before the call returns.
Economy::ResultCallback Into(Outcome& out) {
    return [&out](Result r, const std::string& m) {
        out.result = r;
        out.message = m;
    };
}

class EconomyTest : public ::testing::Test {
protected:
    // Economy and Configuration are reached through static functions, so their state outlasts a
    // fixture. The reset therefore comes before the new currencies and storage are put in.
    void SetUp() override {
        Economy::Reset();
        // After the name come the maximum, the initial balance and whether the currency is
        // infinite. The tests below show the effect: an increment of COIN stops at 20000000, while
        // GEM starts at 5 and may pass its 100.
        coin = std::make_shared<CurrencyDefinition>("COIN", "Coin", 20000000, 0, false);
        cash = std::make_shared<CurrencyDefinition>("CASH", "Cash", 200000, 0, false);
        gem = std::make_shared<CurrencyDefinition>("GEM", "Gem", 100, 5, true);
        std::vector<std::shared_ptr<CurrencyDefinition>> list{coin, cash, gem};
        Configuration::Load().UpdateCurrencies(&list);
        storage = std::make_shared<MemoryStorage>();
        // Balances and owned items receive their storage through separate calls, so both are
        // pointed at the same object here.
        Economy::OverrideEconomyStorage(storage);
        Economy::playerInventuries().OverrideStorage(storage);
    }
    // The last test in the file uses Economy without installing a storage, so it depends on this
    // reset to leave no in-memory storage behind.
    void TearDown() override { Economy::Reset(); }

    std::shared_ptr<CurrencyDefinition> Def(const std::string& id) { return Configuration::Load().GetCurrency(id); }
    // GetCurrencyBalance answers null for an id without a cached balance, so this helper may be
    // used only with ids that have one.
    std::int64_t Balance(const std::string& id) { return Economy::GetCurrencyBalance(id)->Balance; }
    // Builds the malformed items too: a price of 0 leaves Price null, and withDefinition=false
    // leaves the definition null. Each call makes a separate definition object even though they
    // all carry the Id CUES, so items that must share one have to be joined by hand.
    std::shared_ptr<PlayerInventoryItem> Item(const std::string& id, std::int64_t price, bool withDefinition = true) {
        auto item = std::make_shared<PlayerInventoryItem>();
        item->Id = id;
        if (price > 0) {
            item->Price = std::make_shared<CurrencyExchangeItem>("p", coin, price);
        }
        if (withDefinition) {
            item->ItemDeifnition = std::make_shared<InventoryItemDefinition>();
            item->ItemDeifnition->Id = "CUES";
        }
        return item;
    }

    std::shared_ptr<CurrencyDefinition> coin, cash, gem;
    std::shared_ptr<MemoryStorage> storage;
};

TEST_F(EconomyTest, NothingStoredReadsTheInitialBalanceAndAStoredMinusOneToo) {
    // The seeds go in before the first Balance call, since that call fills the cache from storage.
    // A stored -1 counts as nothing stored, so CASH falls back to its initial 0; GEM has no entry
    // at all and reads its initial 5.
    storage->balances["CASH"] = -1;
    storage->balances["COIN"] = 7;
    EXPECT_EQ(Balance("COIN"), 7);
    EXPECT_EQ(Balance("CASH"), 0);
    EXPECT_EQ(Balance("GEM"), 5);
    EXPECT_EQ(Economy::GetCurrencyBalance("NONE"), nullptr);
    // Compares pointers: the lookup must return the very definition handed over in SetUp.
    EXPECT_EQ(Configuration::Load().GetCurrency(CURRENCY::CASH), cash);
}

enum class Op { Set, Increment, Decrement };

// One row of the table: start is put in place with a set, which ignores the maximum, so a row may
// begin above it. The field after is checked against both the cache and the storage.
struct BalanceCase {
    const char* name;
    const char* currency;
    std::int64_t start;
    Op op;
    std::int64_t amount;
    Result result;
    const char* message;
    std::int64_t after;
};

TEST_F(EconomyTest, SetIncrementAndDecrementClampAsTheCurrencyAllows) {
    // A set ignores the maximum and accepts zero; the other two operations refuse zero. A bounded
    // increment stops at the maximum but never pulls a higher balance down: 19999999 + 5 gives
    // 20000000, while 30000000 + 1 stays 30000000. The infinite GEM goes from 90 to 140 past its
    // 100, and at the largest 64-bit value adding 1 leaves the balance there instead of wrapping
    // round to a negative number.
    const BalanceCase cases[] = {
        {"set above max is kept", "COIN", 0, Op::Set, 30000000, Result::Successful, "Ok", 30000000},
        {"set zero", "COIN", 500, Op::Set, 0, Result::Successful, "Ok", 0},
        {"increment", "COIN", 100, Op::Increment, 50, Result::Successful, "Ok", 150},
        {"increment clamps at max", "COIN", 19999999, Op::Increment, 5, Result::Successful, "Ok", 20000000},
        {"increment never lowers a balance above max", "COIN", 30000000, Op::Increment, 1, Result::Successful, "Ok",
         30000000},
        {"increment of zero", "COIN", 100, Op::Increment, 0, Result::Fail,
         "Currency Exchnage Item Must not have ZERO Amount", 100},
        {"decrement", "CASH", 100, Op::Decrement, 40, Result::Successful, "Ok", 60},
        {"decrement of all", "CASH", 100, Op::Decrement, 100, Result::Successful, "Ok", 0},
        {"decrement beyond the balance", "CASH", 100, Op::Decrement, 101, Result::Fail,
         "Currency Exchnage Item Balance is Not Enough", 100},
        {"decrement of zero", "CASH", 100, Op::Decrement, 0, Result::Fail,
         "Currency Exchnage Item Must not have ZERO Amount", 100},
        {"bounded decrement above max takes only the amount", "COIN", 30000000, Op::Decrement, 1, Result::Successful,
         "Ok", 29999999},
        {"infinite increment passes max", "GEM", 90, Op::Increment, 50, Result::Successful, "Ok", 140},
        {"infinite decrement above max is not clamped", "GEM", 500, Op::Decrement, 1, Result::Successful, "Ok", 499},
        {"large 64-bit set", "COIN", 0, Op::Set, 5000000000LL, Result::Successful, "Ok", 5000000000LL},
        {"infinite increment stops at the 64-bit end", "GEM", std::numeric_limits<std::int64_t>::max(), Op::Increment,
         1, Result::Successful, "Ok", std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so each first overwrites the balance that the previous row
        // left behind.
        Economy::SetBalance(Economy::CreateCurrencyExchange(Def(c.currency), c.start));
        Outcome out;
        auto item = Economy::CreateCurrencyExchange(Def(c.currency), c.amount);
        switch (c.op) {
        case Op::Set: Economy::SetBalance(item, Into(out)); break;
        case Op::Increment: Economy::IncrementBalance(item, Into(out)); break;
        case Op::Decrement: Economy::DecrementBalance(item, Into(out)); break;
        }
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(Balance(c.currency), c.after);
        // A refused row still finds its start value here, because the set at the top of the loop
        // stored it.
        EXPECT_EQ(storage->balances[c.currency], c.after);
    }
}

TEST_F(EconomyTest, MalformedRequestsFailWithTheirMessage) {
    struct Case {
        const char* name;
        // The amount of 5 is deliberately not zero, so the missing id or currency is the only
        // thing left to refuse.
        CurrencyExchangeItem item;
        const char* message;
    } cases[] = {
        {"no id", CurrencyExchangeItem("", coin, 5), "Currency Exchnage Item has no Id"},
        {"no currency", CurrencyExchangeItem("ce", nullptr, 5), "Currency Exchnage Item has no Currency Definition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sends each malformed item through all three operations, which have to report the same
        // message for the same defect.
        for (int op = 0; op < 3; ++op) {
            Outcome out;
            if (op == 0) Economy::SetBalance(c.item, Into(out));
            if (op == 1) Economy::IncrementBalance(c.item, Into(out));
            if (op == 2) Economy::DecrementBalance(c.item, Into(out));
            EXPECT_EQ(out.result, Result::Fail);
            EXPECT_EQ(out.message, c.message);
        }
    }
    Outcome missing;
    // Uses the overload that takes an exchange item's id; an id that leads to no item is reported
    // as a null item.
    Economy::IncrementBalance("no such exchange item", Into(missing));
    EXPECT_EQ(missing.message, "Currency Exchnage Item is null");
    // Without a callback a failure is swallowed.
    EXPECT_NO_THROW(Economy::DecrementBalance(CurrencyExchangeItem("ce", coin, 0)));
}

TEST_F(EconomyTest, ACurrencyWithoutACachedBalanceFailsInsteadOfReportingSuccess) {
    EXPECT_EQ(Balance("COIN"), 0); // the cache is built
    auto late = std::make_shared<CurrencyDefinition>("LATE", "Late", 100, 0, false);
    // Pushing straight into EconomyItems after the cache was built, instead of calling
    // UpdateCurrencies, yields a currency that Configuration lists but that has no cached balance.
    Configuration::Load().EconomyItems.push_back(late);
    // Has to exist before the calls below, or their error would not be captured.
    engine::LogCapture log;
    Outcome set, inc;
    Economy::SetBalance(Economy::CreateCurrencyExchange(late, 10), Into(set));
    Economy::IncrementBalance(Economy::CreateCurrencyExchange(late, 10), Into(inc));
    EXPECT_EQ(set.result, Result::Fail);
    EXPECT_EQ(set.message, "Currency Exchnage Item has no cached balance for Id='LATE'");
    EXPECT_EQ(inc.result, Result::Fail);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[CURDBG] SetBalance — GetBalance returned NULL for Id='LATE'! "
                                                      "Cached balances: COIN=0, CASH=0, GEM=5"));
    EXPECT_EQ(Economy::GetCurrencyBalance("LATE"), nullptr);
    // Asks with count because operator[] would create the very entry whose absence is being
    // checked.
    EXPECT_EQ(storage->balances.count("LATE"), 0u);
}

TEST_F(EconomyTest, EveryChangeRaisesTheCachedBalanceAfterItIsStored) {
    std::vector<std::int64_t> seen;
    const CurrencyBalance* carried = nullptr;
    // Looking into the storage from inside the handler is what proves the order: the new value
    // must already be stored when the event is raised. The address is kept so that the end of the
    // test can show the event carries the cached object and not a copy.
    Economy::onBalanceUpdated.Subscribe([&](const CurrencyBalance& b) {
        carried = &b;
        seen.push_back(b.Balance);
        EXPECT_EQ(storage->balances[b.CurrencyDefinition->Id], b.Balance);
    });
    Economy::SetBalance(Economy::CreateCurrencyExchange(coin, 100));
    Economy::IncrementBalance(Economy::CreateCurrencyExchange(coin, 20));
    Economy::DecrementBalance(Economy::CreateCurrencyExchange(coin, 70));
    Economy::DecrementBalance(Economy::CreateCurrencyExchange(coin, 700)); // refused: no event
    // From 0, adding 100 and 20 and taking 70 gives 100, 120 and 50. Taking 700 from 50 is
    // refused, so there is no fourth entry.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{100, 120, 50}));
    EXPECT_EQ(carried, Economy::GetCurrencyBalance("COIN").get());
}

TEST_F(EconomyTest, ANewStorageAtSignInRefreshesTheCacheInPlace) {
    storage->balances["COIN"] = 900;
    // This read fills the cache from the first storage. The pointer then plays the part of code
    // that holds on to a balance across a sign-in: the refresh must change the value inside this
    // object, not put another object in its place.
    auto held = Economy::GetCurrencyBalance("COIN");
    ASSERT_EQ(held->Balance, 900);
    std::vector<std::string> raised;
    Economy::onBalanceUpdated.Subscribe([&](const CurrencyBalance& b) {
        raised.push_back(b.CurrencyDefinition->Id + "=" + std::to_string(b.Balance));
    });
    // The second account has no coins and the same gems: only the coin label needs to hear of it.
    auto second = std::make_shared<MemoryStorage>();
    second->balances["COIN"] = 0;
    Economy::OverrideEconomyStorage(second);
    EXPECT_EQ(held->Balance, 0);
    EXPECT_EQ(held, Economy::GetCurrencyBalance("COIN"));
    // Only a value that differs raises the event: COIN goes from 900 to 0, while CASH stays at its
    // initial 0 and GEM at its initial 5.
    EXPECT_EQ(raised, std::vector<std::string>{"COIN=0"});
    // New definitions from a later sign-in take the place of the old ones; lookups go by Id.
    std::vector<CurrencyDefinition> again{{"COIN", "Coin", 20000000, 0, false}};
    Configuration::Load().UpdateCurrencies(&again);
    Economy::SetBalance(Economy::CreateCurrencyExchange(Configuration::Load().GetCurrency(CURRENCY::COIN), 3));
    EXPECT_EQ(held->Balance, 3);
}

TEST_F(EconomyTest, PurchasesCheckTheItemThenPayAndOwn) {
    struct Case {
        const char* name;
        std::shared_ptr<PlayerInventoryItem> item;
        // Passed on as the last argument of BuyInventoryItem. False skips the payment along with
        // the balance check: CUE_E at 5000 is granted and the 700 coins stay.
        bool check;
        Result result;
        std::string message;
        std::int64_t coinsAfter;
        bool owned;
    } cases[] = {
        {"bought", Item("CUE_A", 300), true, Result::Successful, "Ok", 700, true},
        {"already owned", Item("CUE_A", 300), true, Result::Fail, "Player Already Has the CUE_A", 700, true},
        {"too dear", Item("CUE_B", 701), true, Result::Fail, "Player Currency is not enough", 700, false},
        {"no price", Item("CUE_C", 0), true, Result::Fail, "Player Inventory Item has no Price", 700, false},
        {"no definition", Item("CUE_D", 5, false), true, Result::Fail,
         "Player Inventory Item has no Inventory Item Definition", 700, false},
        {"no id", Item("", 5), true, Result::Fail, "Player Inventory Item has no Id", 700, false},
        {"no item", nullptr, true, Result::Fail, "Player Inventory Item is null", 700, false},
        {"granted without the balance check", Item("CUE_E", 5000), false, Result::Successful, "Ok", 700, true},
    };
    // The rows run in order over one purse, so moving one changes the others. CUE_A takes 300 of
    // the 1000, which leaves 700; the second row then finds it owned, and 701 is one coin too
    // dear.
    Economy::SetBalance(Economy::CreateCurrencyExchange(coin, 1000));
    std::vector<std::string> updated;
    Economy::onPlayersInventoryItemUpdated.Subscribe([&](const PlayerInventoryItem& i) { updated.push_back(i.Id); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        Economy::BuyInventoryItem(c.item, Into(out), c.check);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(Balance("COIN"), c.coinsAfter);
        // Rows without an item or an id have nothing to look up, so their owned value is not used.
        if (c.item && !c.item->Id.empty()) {
            EXPECT_EQ(Economy::playerInventuries().PlayerHasInventoryItem(c.item->Id), c.owned);
        }
    }
    // Refused purchases raise nothing, so just the two granted ids appear, in table order.
    EXPECT_EQ(updated, (std::vector<std::string>{"CUE_A", "CUE_E"}));
}

TEST_F(EconomyTest, TheCatalogueListsOwnedItemsByDefinition) {
    auto a = Item("CUE_A", 10), b = Item("CUE_B", 10);
    // Makes both items belong to the one definition object that goes into the catalogue.
    b->ItemDeifnition = a->ItemDeifnition;
    std::vector<std::shared_ptr<InventoryItemDefinition>> defs{a->ItemDeifnition};
    std::vector<std::shared_ptr<PlayerInventoryItem>> items{a, b};
    Configuration::Load().UpdateInventoryItems(&defs);
    Configuration::Load().UpdatePlayerInventoryItems(&items);
    Economy::SetBalance(Economy::CreateCurrencyExchange(coin, 100));
    // Buys by id, so the item is found through the catalogue filled above; 10 of the 100 coins
    // cover it.
    Economy::BuyInventoryItem("CUE_B");
    EXPECT_EQ(Economy::GetItemTypeCountInInventory("CUES"), 1);
    ASSERT_EQ(Economy::PlayerInventories().size(), 1u);
    EXPECT_EQ(Economy::PlayerInventories()[0], b);
    // The definition lists both of its items whether owned or not, unlike the count of 1 above,
    // which covers owned ones.
    EXPECT_EQ(a->ItemDeifnition->GetAllPlayersInventoryItems().size(), 2u);
    Economy::playerInventuries().DeletePlayersInventoryItem(b);
    EXPECT_TRUE(Economy::PlayerInventories().empty());
}

TEST_F(EconomyTest, RewardsGrantTheFirstEntryOfTheFirstRewardThatHasOne) {
    auto reward = [](const char* id) {
        auto r = std::make_shared<Model::Reward>();
        r->Id = id;
        return r;
    };
    auto coins = reward("R_COINS");
    // With two entries, a balance of 250 shows that the first was granted; 999 or 1249 would mean
    // the second or both.
    coins->Currency = {std::make_shared<CurrencyExchangeItem>("x", coin, 250),
                       std::make_shared<CurrencyExchangeItem>("y", coin, 999)};
    auto cue = reward("R_CUE");
    // Costs more than the 250 coins the player has by then, so the grant can succeed only if a
    // reward asks for no payment.
    cue->Inventory = {Item("CUE_R", 5000)};
    auto empty = reward("R_EMPTY");
    std::vector<std::shared_ptr<Model::Reward>> rewards{coins, cue, empty};
    Configuration::Load().UpdateRewardItems(&rewards);
    struct Case {
        const char* name;
        // Hides whether a row uses the overload taking an id or the one taking a reward, so that
        // one loop can run both.
        std::function<void(Economy::ResultCallback)> give;
        Result result;
        // Compared with exact case: a currency reward answers "OK" and an item reward "Ok".
        const char* message;
        std::int64_t coinsAfter;
    } cases[] = {
        {"currency by id", [](auto cb) { Economy::GiveReward("R_COINS", cb); }, Result::Successful, "OK", 250},
        {"item, balance untouched", [&](auto cb) { Economy::GiveReward(cue, cb); }, Result::Successful, "Ok", 250},
        {"neither", [&](auto cb) { Economy::GiveReward(empty, cb); }, Result::Fail, "Ok", 250},
        {"unknown id", [](auto cb) { Economy::GiveReward("R_NONE", cb); }, Result::Fail, "Reward Item is null", 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        c.give(Into(out));
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(Balance("COIN"), c.coinsAfter);
    }
    EXPECT_TRUE(Economy::playerInventuries().PlayerHasInventoryItem("CUE_R"));
}

TEST_F(EconomyTest, CallbackComponentsForwardOnlyWhileEnabled) {
    auto* go = engine::GameObject::Create("callbacks");
    auto* balances = go->AddComponent<PlayerBalanceChangeCallback>();
    int heard = 0;
    balances->onBalanceChanged.AddListener([&](const CurrencyBalance&) { ++heard; });
    Economy::SetBalance(Economy::CreateCurrencyExchange(coin, 1));
    balances->SetEnabled(false);
    Economy::SetBalance(Economy::CreateCurrencyExchange(coin, 2));
    // The first change arrived while the component was enabled. The second still set the balance
    // to 2 but was not forwarded, so the count stays at 1.
    EXPECT_EQ(heard, 1);
    engine::Object::Destroy(go);
}

class EconomyStorageDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory.
        // Clearing it first removes leftovers from an earlier process with the same id.
        dir_ = fs::temp_directory_path() / ("economy-storage-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::Prefs::UseFile(dir_ / "prefs.json");
    }
    void TearDown() override {
        Economy::Reset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(EconomyStorageDefaultTest, BalancesOfEverySizeSurviveARestart) {
    // Takes values on both sides of the 32-bit limits, 2147483647 and 2147483648 for example,
    // because a balance cut to an int would survive the small ones and come back wrong from the
    // large ones.
    const std::int64_t values[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max() + 1LL,
                                   std::numeric_limits<int>::min() - 1LL, 9000000000000000000LL,
                                   std::numeric_limits<std::int64_t>::min()};
    EconomyStorageDefault storage;
    for (auto v : values) {
        SCOPED_TRACE(v);
        storage.SaveBalance("COIN", v);
        engine::Prefs::UseFile(dir_ / "prefs.json"); // read back from disk
        // The default -7 is not among the values, so a balance that was never written cannot pass
        // for one that was read back.
        EXPECT_EQ(storage.LoadBalance("COIN", -7), v);
    }
    EXPECT_EQ(storage.LoadBalance("CASH", -1), -1);
    storage.SaveInventoryItem("CUE_A", 1);
    engine::Prefs::UseFile(dir_ / "prefs.json");
    EXPECT_EQ(storage.LoadInventoryItem("CUE_A", 0), 1);
}

TEST_F(EconomyStorageDefaultTest, TheLibraryReadsA64BitBalanceBackAfterARestart) {
    // COIN is infinite here because the balance lies far above 20000000; a bounded increment would
    // leave 5000000000 as it is instead of adding the 7.
    std::vector<CurrencyDefinition> list{{"COIN", "Coin", 20000000, 0, true}};
    Configuration::Load().UpdateCurrencies(&list);
    Economy::SetBalance(Economy::CreateCurrencyExchange(Configuration::Load().GetCurrency(CURRENCY::COIN), 5000000000LL));
    Economy::IncrementBalance(Economy::CreateCurrencyExchange(Configuration::Load().GetCurrency(CURRENCY::COIN), 7));
    // Drops the cached balance and the file is then reopened, so the 5000000007 read at the end
    // has to come from disk. The currencies are handed over again before that read.
    Economy::Reset();
    engine::Prefs::UseFile(dir_ / "prefs.json");
    Configuration::Load().UpdateCurrencies(&list);
    EXPECT_EQ(Economy::GetCurrencyBalance("COIN")->Balance, 5000000007LL);
}

} // namespace
