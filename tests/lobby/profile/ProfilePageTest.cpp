/*
 * Opens the own-profile page over data in a scratch directory and compares its labels, bars and
 * buttons with figures worked out by hand. Each test stores its player first and then calls Open,
 * because the page takes its figures from what is stored at that point. Two tests also compare the
 * drawn frame with a golden image, so a change of layout fails them even when the texts agree. The
 * last test skips the page and checks the set of VIP-only keys directly.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "ProfilePageData.h"
#include "engine/core/Paths.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"
#include "lobby/profile/ProfileData.h"
#include "lobby/profile/ProfileDialog.h"
#include "lobby/profile/ProfileView.h"
#include "tests/engine/render/support/GoldenImage.h"

#include <filesystem>

using namespace pagetest;
namespace fs = std::filesystem;

namespace {

// The own-profile page from the shipped catalogue over stored data, drawn offscreen at 1280 x 720.
class ProfilePageTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        lobby::RegisterProfilePage();
        // The process id keeps test processes running side by side out of each other's data; the
        // removal below clears what an earlier process with the same id may have left.
        data = fs::temp_directory_path() / ("pool_profile_page_" + std::to_string(::getpid()));
        fs::remove_all(data);
        // Has to come before the first store, so that the settings are written to the scratch
        // directory.
        engine::Paths::SetPersistentDataPath(data);
        // 10 + 16 + 4 makes the 30 skins the tests count with. The tagged avatar is one the
        // default player owns, so VIP status changes how many of his items count.
        profiletest::StoreCatalogue(10, 16, 4, {"INVENTORY_AVATAR_003"});
    }
    void TearDown() override {
        // The page is null in a test that never opens one. Otherwise it is destroyed, and a frame
        // run, while its data directory still exists.
        if (page) {
            engine::Object::Destroy(page->GetGameObject());
            Frame();
        }
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    void Open() {
        page = Load<lobby::ProfileDialog>("Profile");
        // A failed assertion leaves only this helper, not the test that called it. The second run
        // below lets the dialog finish opening before any value is read.
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Run(1.0);
    }
    lobby::ProfileView& View() { return *page->view; }
    fs::path data;
    lobby::ProfileDialog* page = nullptr;
};

TEST_F(ProfilePageTest, AMobilePlayersProfileShowsStatsXpCollectionAndPlayMatchingTheGolden) {
    profiletest::Player p;
    p.owned.push_back("INVENTORY_EMOTE_001"); // any family counts
    profiletest::StorePlayer(p);
    Open();
    const lobby::ProfileData& d = *page->data;
    EXPECT_EQ(d.winRate, 38.f) << "3 of 8 is 37.5, which goes to the even 38";
    EXPECT_EQ(View().winRateValue->GetText(), "38%");
    EXPECT_EQ(View().gamesPlayedValue->GetText(), "8");
    EXPECT_EQ(View().winstreakValue->GetText(), "4") << "the best run, not the current one";
    EXPECT_EQ(View().playerNameInput->GetText(), "Arya");
    EXPECT_EQ(View().playerIdText->GetText(), "User ID : u-42");
    EXPECT_EQ(View().userStatusText->GetText(), "وضعیت ورود : ورود با موبایل");
    EXPECT_EQ(View().levelText->GetText(), "3");
    EXPECT_EQ(View().xpText->GetText(), "1200 / 1499");
    // The bar starts at the level's own minimum rather than at zero, so 1200 in the range 1000 to
    // 1499 stands 200 into the level.
    EXPECT_EQ(View().xpSlider->MinValue(), 1000.f);
    EXPECT_EQ(View().xpSlider->Value(), 1200.f);
    // 30 catalogue skins; the VIP avatar does not count for a player who is not VIP: 3 of 30.
    EXPECT_EQ(d.totalSkins, 30);
    // The player owns four items: the VIP avatar drops out and the emote counts, which leaves 3.
    // Emotes are not part of the total, though, as 10 + 16 + 4 already makes 30.
    EXPECT_EQ(d.unlockedSkins, 3);
    EXPECT_EQ(d.collectionProgress, 10.f);
    EXPECT_EQ(View().collectionSlider->Value(), 10.f);
    const std::string collection = View().collectionInfoText->GetText();
    // A result of 0 from rfind with start 0 means that the text begins with this prefix. The total
    // stands before the unlocked count because the line is read from right to left.
    EXPECT_EQ(collection.rfind("10%  کل آیتم ها - 30 / 3<size=", 0), 0u) << collection;
    EXPECT_NE(collection.find("<b> :اسکین های باز شده</b></size> "), std::string::npos) << collection;
    // The spin counter of 3 supplies the first sentence. The second comes from 3 wins in 8 games,
    // 0.375, which lies between the 0.25 and 0.4 tiers.
    EXPECT_EQ(View().behaviorText->GetText(), "استاد چرخش توپ<br>هنوز در حال یادگیری راه\u200cهای میزی.");
    EXPECT_EQ(View().editNamePriceLabel->GetText(), "رایگان") << "the first change is free";
    EXPECT_FALSE(View().addMobileButton->ActiveSelf());
    EXPECT_TRUE(View().signoutButton->ActiveSelf());
    EXPECT_FALSE(View().vipBadge->ActiveSelf());
    enginetest::ExpectMatchesGolden(
        *renderer, std::string(POOL_SOURCE_DIR "/tests/lobby/profile/golden/profile_mobile.png"), 8, 60);
}

TEST_F(ProfilePageTest, AGuestWithoutStatsKeepsTheDefaultsAndAVipSeesEveryItemCounted) {
    // Nothing has been stored for a player here, so every value below is the page's own default.
    Open();
    EXPECT_EQ(View().playerNameInput->GetText(), "سلطان بی نام");
    EXPECT_EQ(View().behaviorText->GetText(), "آفرین، بچه خوبی بودی!");
    EXPECT_EQ(View().levelText->GetText(), "0");
    EXPECT_EQ(View().xpText->GetText(), "0");
    EXPECT_FALSE(View().xpSlider->GetGameObject()->ActiveSelf()) << "no XP bar without a level";
    EXPECT_TRUE(View().addMobileButton->ActiveSelf());
    EXPECT_FALSE(View().signoutButton->ActiveSelf());
    enginetest::ExpectMatchesGolden(
        *renderer, std::string(POOL_SOURCE_DIR "/tests/lobby/profile/golden/profile_guest.png"), 8, 60);
    // The guest page has to be gone before the same dialog is opened for the VIP player. Until
    // Open assigns it again, `page` points to a destroyed object and must not be read.
    engine::Object::Destroy(page->GetGameObject());
    Frame();

    profiletest::Player p;
    p.vip = true;
    p.nameChanges = 3;
    p.owned = {"INVENTORY_AVATAR_003", "INVENTORY_EMOTE_009", "INVENTORY_EMOTE_001", "INVENTORY_CUE_002"};
    p.level = 99; // no such level in the settings
    profiletest::StorePlayer(p);
    Open();
    // All four keys count, including the avatar and the emote that carry the VIP tag.
    EXPECT_EQ(page->data->unlockedSkins, 4);
    // The settings hold levels 1 to 10, so level 99 finds no range and the maximum stays at 0.
    EXPECT_EQ(page->data->maxXP, 0);
    EXPECT_EQ(View().editNamePriceLabel->GetText(), "رایگان") << "VIP players rename for free";
    EXPECT_TRUE(View().vipBadge->ActiveSelf());
}

TEST_F(ProfilePageTest, ThePriceLabelGroupsThePriceOnceTheFirstChangeIsUsed) {
    profiletest::Player p;
    // One change used and no VIP status: both ways to a free rename are closed, so the label has
    // to show the price.
    p.nameChanges = 1;
    p.price = 1500;
    profiletest::StorePlayer(p);
    Open();
    EXPECT_EQ(View().editNamePriceLabel->GetText(), "500,1") << "grouped, digits ordered for right-to-left";
    EXPECT_FALSE(lobby::ProfileDialog::IsNameChangeFree());
}

TEST_F(ProfilePageTest, EmotesCanTakeTheCollectionPastAHundredWhileTheBarStopsThere) {
    // Takes the place of the catalogue from SetUp and leaves 3 skins in the total. The player owns
    // those and two emotes, so 5 of 3 gives 166.7, rounded to 167; the data keeps that figure and
    // only the slider is held at its maximum.
    profiletest::StoreCatalogue(1, 1, 1);
    profiletest::Player p;
    p.owned = {"INVENTORY_CUE_001", "INVENTORY_AVATAR_001", "INVENTORY_FRAME_001", "INVENTORY_EMOTE_001",
               "INVENTORY_EMOTE_002"};
    profiletest::StorePlayer(p);
    Open();
    EXPECT_EQ(page->data->collectionProgress, 167.f);
    EXPECT_EQ(View().collectionSlider->Value(), 100.f);
}

TEST_F(ProfilePageTest, VipOnlyKeysComeFromEveryFamilyAndAnyCaseOfTheTag) {
    // The cue and the frame get the tag as "vip", while the stored emote has "VIP". The avatar
    // tagged in SetUp is missing from the expected set because this catalogue replaces that one.
    profiletest::StoreCatalogue(2, 2, 2, {"INVENTORY_CUE_002", "INVENTORY_FRAME_001"});
    const auto keys =
        lobby::ProfileDialog::BuildVipOnlyKeySet(*foundation::LocalDB::Queries::Settings::GetInventorySettings());
    EXPECT_EQ(keys, (std::set<std::string>{"INVENTORY_CUE_002", "INVENTORY_FRAME_001", "INVENTORY_EMOTE_009"}));
}

} // namespace
