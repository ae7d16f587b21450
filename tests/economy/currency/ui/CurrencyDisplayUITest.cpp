/*
 * Checks how a currency label follows the economy library: it reads the balance when enabled,
 * counts towards a new one over time, and jumps straight to the cached balance on a profile reply.
 * Storage is an in-memory map, and time moves only when a test steps the application. The economy
 * and the tweens are global, so they are reset around each test.
 */
#include "economy/currency/ui/CurrencyDisplayUI.h"
#include "foundation/currency/Economy.h"
#include "tests/economy/currency/ui/BalanceLabel.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/api/APIListener.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Qarn::Economy;
using Qarn::Economy::UI::CurrencyDisplayUI;

// Balances live in a map that tests can fill and inspect. An unknown id gives back the caller's
// default without adding an entry, and inventory items are not kept.
class Memory final : public IEconomyStorage {
public:
    std::map<std::string, std::int64_t> values;
    std::int64_t LoadBalance(const std::string& id, std::int64_t d) override {
        return values.count(id) ? values[id] : d;
    }
    void SaveBalance(const std::string& id, std::int64_t v) override { values[id] = v; }
    int LoadInventoryItem(const std::string&, int d) override { return d; }
    void SaveInventoryItem(const std::string&, int) override {}
};

class CurrencyDisplayUITest : public ::testing::Test {
protected:
    void SetUp() override {
        Economy::Reset();
        std::vector<CurrencyDefinition> list{{"COIN", "Coin", 20000000, 0, false}, {"CASH", "Cash", 200000, 0, false}};
        Configuration::Load().UpdateCurrencies(&list);
        storage = std::make_shared<Memory>();
        // Filled before the storage is handed over, so the library finds these balances whenever
        // it first reads them.
        storage->values = {{"COIN", 1234567}, {"CASH", 40}};
        Economy::OverrideEconomyStorage(storage);
    }
    void TearDown() override {
        // A count still running would go on writing to its label in a later test.
        engine::Tweens::KillAll();
        Economy::Reset();
    }
    CurrencyDisplayUI* Label(const char* id) { return economytest::MakeBalanceLabel(id); }
    // Goes through the library, so enabled labels are notified. Writing to the storage map would
    // not do that.
    void Set(const char* id, std::int64_t v) {
        Economy::SetBalance(Economy::CreateCurrencyExchange(Configuration::Load().GetCurrency(std::string(id)), v));
    }
    void Run(double seconds) {
        // The rounding of 0.1 matters: ten additions stay just below 1.0, so Run(1.0) takes 11
        // steps, while Run(1.2) takes 12.
        for (double t = 0; t < seconds; t += 0.1) {
            app.Step(0.1);
        }
    }
    std::string Shown(CurrencyDisplayUI* l) { return l->amountText->GetText(); }

    engine::ManualClock clock;
    engine::Application app{&clock};
    std::shared_ptr<Memory> storage;
};

TEST_F(CurrencyDisplayUITest, EnablingShowsTheLibrarysBalanceWithDigitGroups) {
    auto* coin = Label("COIN");
    auto* cash = Label("CASH");
    EXPECT_EQ(Shown(coin), "1,234,567");
    EXPECT_EQ(Shown(cash), "40");
    Set("CASH", 0);
    coin->GetGameObject()->SetActive(false);
    Set("COIN", 5);
    EXPECT_EQ(Shown(coin), "1,234,567"); // disabled: not listening
    coin->GetGameObject()->SetActive(true);
    EXPECT_EQ(Shown(coin), "5");
}

TEST_F(CurrencyDisplayUITest, AChangeCountsToTheNewBalanceOverTwoSeconds) {
    auto* coin = Label("COIN");
    auto* cash = Label("CASH");
    Set("COIN", 1234667);
    // The amount takes the new value at once; only the text lags behind while the count runs.
    EXPECT_EQ(coin->currentAmount, 1234667);
    EXPECT_EQ(Shown(cash), "40"); // another currency's change
    Run(1.0);
    EXPECT_NE(Shown(coin), "1,234,567");
    EXPECT_NE(Shown(coin), "1,234,667");
    // With the 11 steps before, these 12 make about 2.3 seconds, past the end of the two-second
    // count.
    Run(1.2);
    EXPECT_EQ(Shown(coin), "1,234,667");
    EXPECT_EQ(coin->amountText->GetTransform()->LocalScale().x, 1.0f);
}

TEST_F(CurrencyDisplayUITest, ASecondChangeStopsTheRunningCount) {
    auto* coin = Label("COIN");
    Set("COIN", 2000000);
    Run(0.5);
    Set("COIN", 100);
    // Only the newest count runs: it ends on the newest balance and nothing writes the old target afterwards.
    std::vector<std::string> texts;
    // Three seconds cover both the 1.5 seconds left of the first count and the full two of the
    // second, so a late write by either would be recorded.
    for (int i = 0; i < 30; ++i) {
        app.Step(0.1);
        texts.push_back(Shown(coin));
    }
    EXPECT_EQ(texts.back(), "100");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "2,000,000"), 0);
    EXPECT_FALSE(engine::Tweens::IsTweening(coin));
}

TEST_F(CurrencyDisplayUITest, TheSameValueAndALabelWithoutACurrencyChangeNothing) {
    auto* coin = Label("COIN");
    engine::LogCapture log;
    Set("COIN", 1234567);
    EXPECT_TRUE(log.Contains("OnBalanceUpdated — no change (currentAmount=1234567 == balance=1234567), skipping."));
    EXPECT_FALSE(engine::Tweens::IsTweening(coin));
    // GEM is not among the currencies set up here, so the label gets no definition and its text
    // stays empty.
    auto* none = Label("GEM");
    EXPECT_EQ(Shown(none), "");
    EXPECT_NO_THROW(Set("COIN", 9));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "my currencyDefinition is NULL! Cannot match."));
}

TEST_F(CurrencyDisplayUITest, AProfileReplyShowsTheLibrarysBalanceAtOnce) {
    auto* coin = Label("COIN");
    storage->values["COIN"] = 77; // the library's cache, not the storage, is what the label reads
    // Changes the cached balance without SetBalance, so no change is announced and the label
    // learns of it from the reply alone.
    Economy::playerBalances().GetBalance("COIN")->Balance = 88;
    Tavrin::Network::Api::UserDataModel model;
    Tavrin::Network::Api::APIListener::OnUserProfileRecived.Raise(&model);
    EXPECT_EQ(Shown(coin), "88");
    EXPECT_FALSE(engine::Tweens::IsTweening(coin));
}

} // namespace
