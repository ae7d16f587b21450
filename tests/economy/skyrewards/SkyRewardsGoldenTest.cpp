#include "tests/foundation/ui/PageFixture.h"

#include "economy/skyrewards/SkyRewardsDialog.h"
#include "engine/core/Paths.h"
#include "foundation/storage/LocalDBUser.h"
#include "tests/engine/render/support/GoldenImage.h"

#include <filesystem>

using namespace pagetest;
namespace fs = std::filesystem;
namespace Api = Tavrin::Network::Api;
using UserQ = foundation::LocalDB::Queries::User;

namespace {

// The rewards inbox from its template over stored claimables and a level-up notice, drawn at 1280 x 720.
class SkyRewardsGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        economy::RegisterSkyRewardsComponents();
        data = fs::temp_directory_path() / ("pool_skyrewards_golden_" + std::to_string(::getpid()));
        fs::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
    }
    void TearDown() override {
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    fs::path data;
};

Api::UserClaimables Claimable(const char* id, const char* key, int amount) {
    Api::UserClaimables c;
    c.id = id;
    c.key = key;
    c.itemKey = "WALLET";
    c.itemCategoryKey = "WALLET";
    c.amount = amount;
    return c;
}

} // namespace

TEST_F(SkyRewardsGoldenTest, TheWelcomeCoinsCashAndALevelUpMatchTheGolden) {
    UserQ::UpdateClaimables(std::vector<Api::UserClaimables>{Claimable("c1", "WALLET_COIN", 500),
                                                              Claimable("c2", "WALLET_CASH", 5)},
                            true);
    Api::UserProgressNotif level;
    level.id = "n1";
    level.type = std::string(Api::UserProgressNotif::Types::LEVEL);
    level.item = "level2";
    level.from = 1;
    level.to = 2;
    UserQ::UpdateProgressNotifs(std::vector<Api::UserProgressNotif>{level});
    auto* page = Load<economy::SkyRewardsDialog>("SkyRewards");
    ASSERT_TRUE(page);
    ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
    Run(1.5);
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/economy/skyrewards/golden/sky_rewards.png", 8,
                                    60);
    engine::Object::Destroy(page->GetGameObject());
    Frame();
}
