/*
 * Draws the rewards dialog for one kind of stored entry after another and compares each picture
 * with its golden PNG, then measures where the badge's coin stands against its text. Data reaches
 * the dialog through the local database: StoreSettings writes the level, achievement and inventory
 * definitions, while Claimable and Notice build the pending entries that refer to them by key.
 * Both must be stored before the dialog is loaded and shown. The fixture gives each process its
 * own data folder and a fixed random seed, so a picture does not depend on earlier runs.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "economy/skyrewards/RewardPreviewViews.h"
#include "economy/skyrewards/SkyRewardsDialog.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/ui/RectTransform.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "tests/engine/render/support/GoldenImage.h"

#include <filesystem>
#include <functional>

using namespace pagetest;
namespace fs = std::filesystem;
namespace Api = Tavrin::Network::Api;
using UserQ = foundation::LocalDB::Queries::User;
using SettingsQ = foundation::LocalDB::Queries::Settings;

namespace {

// The rewards inbox from its template over stored claimables and notices, drawn at 1280 x 720 with the first
// entry's preview.
class SkyRewardsGoldenTest : public PageFixture {
protected:
    // The size is set before the base SetUp so that the base already sees 1280 x 720. The process
    // id in the folder name keeps test processes running side by side apart, and remove_all clears
    // what an earlier process with the same id may have left.
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        economy::RegisterSkyRewardsComponents();
        data = fs::temp_directory_path() / ("pool_skyrewards_golden_" + std::to_string(::getpid()));
        fs::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
        engine::Random::InitState(7); // the shot effect's particles
    }
    // The path is reset before the folder is deleted, so nothing is left pointing at a folder that
    // is gone.
    void TearDown() override {
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    fs::path data;
};

// The category goes into both itemKey and itemCategoryKey; only key tells two entries of one
// category apart, as with WALLET_COIN and WALLET_CASH.
Api::UserClaimables Claimable(const char* id, const char* key, const char* category, int amount) {
    Api::UserClaimables c;
    c.id = id;
    c.key = key;
    c.itemKey = category;
    c.itemCategoryKey = category;
    c.amount = amount;
    return c;
}

// The id is the same for every notice, which works because no case stores more than one at a time.
Api::UserProgressNotif Notice(const char* type, const char* item, int from, int to) {
    Api::UserProgressNotif n;
    n.id = "n1";
    n.type = type;
    n.item = item;
    n.from = from;
    n.to = to;
    return n;
}

// Every key here is one that a case below refers to: level2 and ach_wins by notices, the
// INVENTORY_ keys by claimables. A case with a new item needs its definition added here as well.
void StoreSettings() {
    Api::LevelItem two;
    two.key = "level2";
    two.level = 2;
    SettingsQ::UpdateLevelSettings(std::vector<Api::LevelItem>{two});
    Api::TaskAchievementItem wins;
    wins.id = "ach_wins";
    wins.title = "برنده";
    wins.description = "بازی ببر";
    Api::TaskAchievementTier tier;
    tier.level = 1;
    tier.target = 10;
    tier.rewards = Api::TaskReward{0, 500, 0};
    // Only the first of the three tier slots is filled, which matches the notice that goes from 0
    // to 1.
    wins.tiers = Api::TaskAchievementTiers{tier, std::nullopt, std::nullopt};
    SettingsQ::UpdateTaskAchievementsSettings(std::vector<Api::TaskAchievementItem>{wins});
    Api::Inventory inventory;
    auto item = [](const char* key, const char* name) {
        Api::InventoryItemAPI i;
        i.key = key;
        i.name = name;
        return i;
    };
    inventory.avatar.push_back(item("INVENTORY_AVATAR_003", "پلنگ"));
    inventory.frame.push_back(item("INVENTORY_FRAME_002", "قاب نقره"));
    inventory.cue.push_back(item("INVENTORY_CUE_004", "چوب بلوط"));
    inventory.sentence.push_back(item("INVENTORY_SENTENCE_002", "سلام و احوال"));
    inventory.emote.push_back(item("INVENTORY_EMOTE_001", "شادی"));
    inventory.cueEffect.push_back(item("INVENTORY_CUE_EFFECT_001", "شعله آتش"));
    SettingsQ::UpdateInventorySettings(inventory);
}

} // namespace

// Each case pairs a golden's file name with a function that stores its entries. The functions run
// inside the loop, not while the table is built, so each one writes after the clearing step. A
// page that fails to load ends the whole test, leaving the later cases undrawn.
TEST_F(SkyRewardsGoldenTest, EachKindOfEntryShowsItsPreviewAsTheGolden) {
    using Claimables = std::vector<Api::UserClaimables>;
    struct Case {
        const char* golden;
        std::function<void()> store;
    } cases[] = {
        // The welcome coins first, then cash and a level-up in the row.
        {"sky_rewards",
         [] {
             UserQ::UpdateClaimables(Claimables{Claimable("c1", "WALLET_COIN", "WALLET", 500),
                                                Claimable("c2", "WALLET_CASH", "WALLET", 5)},
                                     true);
             UserQ::UpdateProgressNotifs(std::vector<Api::UserProgressNotif>{Notice("LEVEL", "level2", 1, 2)});
         }},
        {"sky_rewards_level", [] {
             UserQ::UpdateProgressNotifs(std::vector<Api::UserProgressNotif>{Notice("LEVEL", "level2", 1, 2)});
         }},
        {"sky_rewards_badge", [] {
             UserQ::UpdateProgressNotifs(std::vector<Api::UserProgressNotif>{Notice("ACHIEVEMENT", "ach_wins", 0, 1)});
         }},
        {"sky_rewards_avatar", [] {
             UserQ::UpdateClaimables(Claimables{Claimable("c1", "INVENTORY_AVATAR_003", "INVENTORY_AVATAR", 1)}, true);
         }},
        {"sky_rewards_emote", [] {
             UserQ::UpdateClaimables(Claimables{Claimable("c1", "INVENTORY_EMOTE_001", "INVENTORY_EMOTE", 3)}, true);
         }},
        {"sky_rewards_cash", [] {
             UserQ::UpdateClaimables(Claimables{Claimable("c1", "WALLET_CASH", "WALLET", 5)}, true);
         }},
        {"sky_rewards_frame", [] {
             UserQ::UpdateClaimables(Claimables{Claimable("c1", "INVENTORY_FRAME_002", "INVENTORY_FRAME", 1)}, true);
         }},
        {"sky_rewards_cue", [] {
             UserQ::UpdateClaimables(Claimables{Claimable("c1", "INVENTORY_CUE_004", "INVENTORY_CUE", 1)}, true);
         }},
        {"sky_rewards_sentence", [] {
             UserQ::UpdateClaimables(Claimables{Claimable("c1", "INVENTORY_SENTENCE_002", "INVENTORY_SENTENCE", 2)},
                                     true);
         }},
        {"sky_rewards_cue_effect", [] {
             UserQ::UpdateClaimables(
                 Claimables{Claimable("c1", "INVENTORY_CUE_EFFECT_001", "INVENTORY_CUE_EFFECT", 20)}, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // Both lists are emptied first because a case may fill only one of them. Without this the
        // coins and cash of the first case would still be stored when the level-up is drawn alone.
        UserQ::UpdateClaimables(Claimables{}, true);
        UserQ::UpdateProgressNotifs(std::vector<Api::UserProgressNotif>{});
        StoreSettings();
        c.store();
        auto* page = Load<economy::SkyRewardsDialog>("SkyRewards");
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        // Gives the dialog 1.5 seconds to open, so the picture is not taken partway through.
        Run(1.5);
        enginetest::ExpectMatchesGolden(
            *renderer, std::string(POOL_SOURCE_DIR "/tests/economy/skyrewards/golden/") + c.golden + ".png", 8, 60);
        // The page is destroyed and half a second run before the next load, so that two dialogs
        // never overlap in a picture.
        engine::Object::Destroy(page->GetGameObject());
        Run(0.5);
    }
}

// The badge's coin belongs to its reward line: it stands beside the drawn text, not at the panel's far edge.
TEST_F(SkyRewardsGoldenTest, TheBadgeCoinStandsBesideItsRewardLine) {
    StoreSettings();
    UserQ::UpdateProgressNotifs(std::vector<Api::UserProgressNotif>{Notice("ACHIEVEMENT", "ach_wins", 0, 1)});
    auto* page = Load<economy::SkyRewardsDialog>("SkyRewards");
    ASSERT_TRUE(page);
    ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
    Run(1.5);
    auto* view = page->GetGameObject()->GetComponentInChildren<economy::RewardPreviewBadgeView>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->rewardAmountText && view->rewardCurrencyImage);
    ASSERT_TRUE(view->rewardCurrencyImage->sprite); // the coin was found

    auto* line = engine::RectTransform::Of(view->rewardAmountText->GetGameObject()->GetTransform());
    auto* coin = engine::RectTransform::Of(view->rewardCurrencyImage->GetGameObject()->GetTransform());
    engine::Vector3 l[4], c[4];
    line->GetWorldCorners(l);
    coin->GetWorldCorners(c);
    // World width over local width gives the factor from the text's own units to world units,
    // which the preferred width and the tolerances below need.
    const float scale = (l[2].x - l[0].x) / line->Rect().width;
    // Right-aligned Persian: the drawn text runs leftwards from the box's right edge.
    const float textLeft = l[2].x - view->rewardAmountText->PreferredWidth() * scale;
    // The coin's right edge may pass the text's left end by 1 world unit at most and may stand no
    // more than 24 local units away from it. With scale 1, a box ending at 900 and text 120 wide,
    // textLeft is 780 and the edge must lie between 756 and 781.
    EXPECT_LE(c[2].x, textLeft + 1);
    EXPECT_GE(c[2].x, textLeft - 24 * scale);
    // Corners 0 and 1 are the two ends of the left side, so their mean is the vertical middle. The
    // heights of coin and text may differ, as only the middles are compared.
    const float lineMid = (l[0].y + l[1].y) / 2, coinMid = (c[0].y + c[1].y) / 2;
    EXPECT_NEAR(coinMid, lineMid, 6 * scale);
}
