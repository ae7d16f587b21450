/*
 * Checks the storage that maps the library's COIN and CASH balances onto the signed-in user's
 * integer fields. Ids must match exactly, an amount that does not fit is refused, and without a
 * user loads give the default and saves are dropped.
 */
#include "engine/core/Log.h"
#include "foundation/currency/Economy.h"
#include "net/auth/Authenticator.h"
#include "net/auth/EconomyStorage.h"

#include <gtest/gtest.h>

namespace {

using Tavrin::Network::Auth::Authenticator;
using Tavrin::Network::Auth::EconomyStorage;

class EconomyStorageTest : public ::testing::Test {
protected:
    // The signed-in user is global and would otherwise carry over into the next test.
    void TearDown() override { Authenticator::Reset(); }
    std::shared_ptr<Tavrin::Network::Models::User> SignIn(int coin, int cash) {
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->Coin = coin;
        user->Cash = cash;
        Authenticator::SetUser(user);
        return user;
    }
    EconomyStorage storage;
};

TEST_F(EconomyStorageTest, OnlyTheExactIdsReachTheAccountsFields) {
    struct Case {
        const char* id;
        std::int64_t loaded;
        int coinAfter, cashAfter;
    } cases[] = {
        {"COIN", 100, 7, 20},
        {"CASH", 20, 100, 7},
        {"coin", -1, 100, 20},
        {"MYCOIN", -1, 100, 20},
        {"GEM", -1, 100, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A new user for each case, so a save from the case before cannot show up here.
        auto user = SignIn(100, 20);
        engine::LogCapture log;
        EXPECT_EQ(storage.LoadBalance(c.id, -1), c.loaded);
        storage.SaveBalance(c.id, 7);
        EXPECT_EQ(user->Coin, c.coinAfter);
        EXPECT_EQ(user->Cash, c.cashAfter);
        // The default of -1 doubles as the mark of an unsupported id, since no account field holds
        // it.
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "unsupported currency id"), c.loaded == -1);
    }
}

TEST_F(EconomyStorageTest, NobodySignedInReadsTheDefaultAndKeepsNothing) {
    EXPECT_EQ(storage.LoadBalance("COIN", -1), -1);
    EXPECT_NO_THROW(storage.SaveBalance("COIN", 5));
    auto user = SignIn(3, 4);
    EXPECT_EQ(storage.LoadBalance("COIN", -1), 3);
    EXPECT_THROW(storage.LoadInventoryItem("CUE", 0), base::NotImplementedException);
}

TEST_F(EconomyStorageTest, ABalanceBeyondTheAccountsRangeIsRefusedNotCut) {
    auto user = SignIn(10, 10);
    engine::LogCapture log;
    // Cutting this to 32 bits would store 705032704, a believable but wrong balance. The largest
    // int, saved below, must still be accepted.
    storage.SaveBalance("COIN", 5000000000LL);
    EXPECT_EQ(user->Coin, 10);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "out of the account's range"));
    storage.SaveBalance("COIN", 2147483647LL);
    EXPECT_EQ(user->Coin, 2147483647);
}

} // namespace
