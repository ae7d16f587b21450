/*
 * Checks, against a local database in a temporary directory, how the claimables and progress
 * notices of a match are merged into those the user already has. The test seeds one of each
 * through the user queries, hands an update to StoreMatchRewards and reads the result back through
 * the same queries. It then sends an empty update and expects the same counts.
 */
#include "match/view/MatchRewardsStore.h"

#include "engine/core/Paths.h"
#include "foundation/storage/LocalDBUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace Api = Tavrin::Network::Api;
namespace GameSockets = Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets;
using UserQ = foundation::LocalDB::Queries::User;

class MatchRewardsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's database.
        // Ids are reused over time, so the next step also clears whatever an earlier process left
        // under the same name.
        data = std::filesystem::temp_directory_path() / ("pool_match_rewards_" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
    }
    void TearDown() override {
        engine::Paths::Reset();
        std::filesystem::remove_all(data);
    }
    std::filesystem::path data;
};

GameSockets::UserClaimables Coins(const char* id, int amount) {
    GameSockets::UserClaimables c;
    c.id = id;
    c.key = "WALLET_COIN";
    c.itemKey = c.itemCategoryKey = "WALLET";
    c.amount = amount;
    return c;
}

// The welcome coins already wait; the match brings level 2's coins (same key, new id) and its notice.
TEST_F(MatchRewardsStoreTest, AMatchsRewardsJoinTheStoredOnesById) {
    Api::UserClaimables welcome;
    welcome.id = "w";
    welcome.key = "WALLET_COIN";
    welcome.amount = 500;
    UserQ::UpdateClaimables(std::vector<Api::UserClaimables>{welcome}, true);
    Api::UserProgressNotif older;
    older.id = "a1";
    older.type = "ACHIEVEMENT";
    UserQ::UpdateProgressNotifs(std::vector<Api::UserProgressNotif>{older});

    GameSockets::Updates updates;
    // "w" is sent again beside the new "l2", and both carry the key WALLET_COIN. Plain appending
    // would leave three entries and matching by key would leave one; matching by id leaves two,
    // with the stored "w" still first although the update lists it last.
    updates.claimables = std::vector<GameSockets::UserClaimables>{Coins("l2", 1000), Coins("w", 500)};
    GameSockets::ProgressNotifUpdate level;
    level.id = "n2";
    level.type = "LEVEL";
    level.item = "level2";
    level.from = 1;
    level.to = 2;
    updates.progressNotifs = std::vector<GameSockets::ProgressNotifUpdate>{level};
    match::StoreMatchRewards(updates);

    const auto claimables = UserQ::GetClaimables().value();
    ASSERT_EQ(claimables.size(), 2u);
    EXPECT_EQ(claimables[0].id, "w");
    EXPECT_EQ(claimables[1].id, "l2");
    EXPECT_EQ(claimables[1].amount, 1000);
    EXPECT_EQ(claimables[1].key, "WALLET_COIN");
    const auto notices = UserQ::GetProgressNotifs().value();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].id, "n2");
    EXPECT_EQ(notices[1].type, "LEVEL");
    EXPECT_EQ(notices[1].to, 2);

    // A match that brings nothing leaves the store alone.
    match::StoreMatchRewards(GameSockets::Updates{});
    EXPECT_EQ(UserQ::GetClaimables()->size(), 2u);
    EXPECT_EQ(UserQ::GetProgressNotifs()->size(), 2u);
}

} // namespace
