/*
 * Tests the public-profile page without a server. Open shows the page for a user id and lets its
 * own fetch fail; the tests then pass a hand-made profile to the page's handler, or raise the
 * listener event, and read the view's texts, sliders and sprites. The catalogue size comes from
 * local storage, so SetUp points the data path at a temporary folder and fills it before a page is
 * opened. The socket's match records are global and are reset after each test.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "engine/core/Paths.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/storage/LocalDBSettings.h"
#include "lobby/publicprofile/PublicProfileData.h"
#include "lobby/publicprofile/PublicProfileDialog.h"
#include "lobby/publicprofile/PublicProfileView.h"
#include "lobby/report/ReportUserDialog.h"
#include "net/socket/MorvixSocket.h"
#include "tests/engine/render/support/GoldenImage.h"

#include <filesystem>

using namespace pagetest;
namespace fs = std::filesystem;
namespace Api = Tavrin::Network::Api;

namespace {

// A catalogue of 40 skins (10 cues, 26 avatars, 4 frames).
void StoreCatalogue() {
    // Only the list lengths matter here, so the entries stay default-made. The write goes to the
    // current persistent data path, which must therefore already point at the temporary folder.
    Api::Inventory inv;
    // Generic because the three lists may hold different item types.
    auto fill = [](auto& list, int n) { list.resize(static_cast<size_t>(n)); };
    fill(inv.cue, 10);
    fill(inv.avatar, 26);
    fill(inv.frame, 4);
    foundation::LocalDB::Queries::Settings::UpdateInventorySettings(inv);
}

// Numbers chosen to give telling results: 5 wins of 8 is 62.5%, a rounding tie; the strongest
// skill, 8, makes the other bars plain fractions; 12 items out of the stored 40 is 30%.
Api::PublicUserProfile Profile() {
    Api::PublicUserProfile p;
    p.id = "u-7";
    p.name = "Babak";
    p.username = "player100007";
    p.avatar = "INVENTORY_AVATAR_005";
    p.frame = "INVENTORY_FRAME_003";
    p.cue = "INVENTORY_CUE_004";
    p.itemsCount = "12";
    p.isVip = true;
    Api::UserStats s;
    s.matchTotalCount = 8;
    s.matchWinCount = 5;
    s.level = 6;
    s.skillAiming = 4;
    s.skillPower = 8;
    s.skillSpin = 2;
    s.skillPatternPlay = 6;
    // A zero skill gives an empty bar, while the counters and other skills still show.
    s.skillSafetyPlay = 0;
    p.stats = s;
    Api::UserStreaks k;
    k.bestWinStreakCount = 5;
    p.streaks = k;
    return p;
}

// The public-profile page from the shipped catalogue, drawn offscreen at 1280 x 720; the REST core is not started,
// so the page's own fetch fails and the tests hand it the profile.
class PublicProfilePageTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        lobby::RegisterPublicProfilePage();
        lobby::RegisterReportUserPage();
        // The process id keeps runs at the same time out of each other's folder, and the removal
        // clears what an earlier process with the same id may have left.
        data = fs::temp_directory_path() / ("pool_public_profile_" + std::to_string(::getpid()));
        fs::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
        StoreCatalogue();
    }
    // Resets the socket so that the matches one test records do not reach the next test's
    // ReportMatchId.
    void TearDown() override {
        ::MorvixSocket::ResetInstance();
        // Still null when a test stopped before Open had succeeded.
        if (page) {
            engine::Object::Destroy(page->GetGameObject());
            Frame();
        }
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    // A second of frames lets the page start and its fetch fail, so tests begin from the
    // template's texts. The page pointer is then valid until TearDown destroys the object.
    void Open(const std::string& userId) {
        lobby::OpenPublicProfile(userId);
        Run(1.0);
        page = dynamic_cast<lobby::PublicProfileDialog*>(ui::UIController::CurrentWindow());
        ASSERT_TRUE(page);
    }
    lobby::PublicProfileView& View() { return *page->view; }
    fs::path data;
    lobby::PublicProfileDialog* page = nullptr;
};

TEST_F(PublicProfilePageTest, AFailedFetchIsLoggedAndLeavesTheTemplatesTexts) {
    Open("u-7");
    EXPECT_EQ(page->TargetUserId(), "u-7");
    // The text after "Message: " is left out of the match, so its wording is not pinned.
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Error,
                      "[PublicProfileDialog] Public profile request failed. Status: INTERNET_ERROR, Message: "));
    EXPECT_EQ(View().winRateValue->GetText(), "-");
    EXPECT_EQ(View().playerIdText->GetText(), "User ID : ");
    // The total is known even though the fetch failed, because it does not depend on the profile.
    EXPECT_EQ(page->data->totalSkins, 40) << "the catalogue size is read at start";
}

TEST_F(PublicProfilePageTest, AProfileShowsItsStatsProportionalSkillBarsAndCollectionMatchingTheGolden) {
    Open("u-7");
    const Api::PublicUserProfile profile = Profile();
    // Called directly, in place of a successful fetch.
    page->OnPublicProfileReceived(profile);
    Run(0.5);
    EXPECT_EQ(View().playerNameText->GetText(), "Babak");
    EXPECT_EQ(View().playerIdText->GetText(), "User ID : u-7");
    EXPECT_EQ(View().levelText->GetText(), "6");
    EXPECT_TRUE(View().vipBadge->ActiveSelf());
    EXPECT_EQ(View().winRateValue->GetText(), "62%") << "62.5 goes to the even 62";
    EXPECT_EQ(View().gamesPlayedValue->GetText(), "8");
    EXPECT_EQ(View().winsValue->GetText(), "5");
    EXPECT_EQ(View().streaksValue->GetText(), "5");
    // Each counter against the strongest (power 8): bars that tell the skills apart.
    EXPECT_FLOAT_EQ(View().skillPowerSlider->Value(), 1.f);
    // 6 / 8 is 0.75, then 4 / 8, 2 / 8 and 0 / 8 for the bars below.
    EXPECT_FLOAT_EQ(View().skillPatternPlaySlider->Value(), 0.75f);
    EXPECT_FLOAT_EQ(View().skillAimingSlider->Value(), 0.5f);
    EXPECT_FLOAT_EQ(View().skillSpinSlider->Value(), 0.25f);
    EXPECT_FLOAT_EQ(View().skillSafetyPlaySlider->Value(), 0.f);
    EXPECT_EQ(View().behaviorText->GetText(), "بازی\u200cسازی خوب، پتانسیل رشد بالا.");
    // This slider runs in percent, not as a fraction like the skill bars: 12 * 100 / 40 = 30.
    EXPECT_FLOAT_EQ(View().collectionSlider->Value(), 30.f);
    const std::string collection = View().collectionInfoText->GetText();
    // A search from position 0 that must succeed at 0 is a starts-with test; what follows the
    // opening size tag is not compared.
    EXPECT_EQ(collection.rfind("0.30%  کل آیتم ها - 40 / 12<size=", 0), 0u)
        << "30.0, digit groups ordered for right-to-left: " << collection;
    ASSERT_TRUE(View().frameImage->sprite);
    EXPECT_EQ(View().frameImage->color, engine::Color::White());
    ASSERT_TRUE(View().cueImage->sprite);
    ASSERT_TRUE(View().avatarImage->sprite);
    enginetest::ExpectMatchesGolden(
        *renderer, std::string(POOL_SOURCE_DIR "/tests/lobby/publicprofile/golden/public_profile.png"), 8, 60);
}

TEST_F(PublicProfilePageTest, EdgeCasesOfTheCountersKeysAndItemCount) {
    Open("u-7");
    Api::PublicUserProfile p = Profile();
    // With no matches played, the four counters show a dash, although the profile still carries 5
    // wins and a best streak of 5.
    p.stats->matchTotalCount = 0;
    p.stats->skillAiming = 0;
    p.stats->skillPower = 3;
    // A negative skill ends up as an empty bar. Power, at 3, is now the strongest and fills its
    // bar: 3 / 3 = 1.
    p.stats->skillSpin = -1;
    p.stats->skillPatternPlay = 0;
    // Text that is not a number counts as no items, so the collection bar stays at 0 and nothing
    // throws.
    p.itemsCount = "twelve";
    p.avatar.clear();
    p.frame.clear();
    p.cue.clear();
    p.name = "<color=red>Boss</color>";
    page->OnPublicProfileReceived(p);
    for (auto* text : {&View().winRateValue, &View().gamesPlayedValue, &View().winsValue, &View().streaksValue}) {
        EXPECT_EQ((*text)->GetText(), "-");
    }
    EXPECT_EQ(View().skillAimingSlider->Value(), 0.f);
    EXPECT_EQ(View().skillPowerSlider->Value(), 1.f);
    EXPECT_EQ(View().skillSpinSlider->Value(), 0.f);
    EXPECT_EQ(page->data->unlockedSkins, 0);
    EXPECT_EQ(View().collectionSlider->Value(), 0.f);
    ASSERT_TRUE(View().avatarImage->sprite) << "no key shows the first avatar";
    EXPECT_EQ(View().avatarImage->sprite->Name(), "INVENTORY_AVATAR_001");
    EXPECT_FALSE(View().frameImage->sprite) << "no frame key leaves the template's image";
    EXPECT_FALSE(View().cueImage->sprite);
    // A name is shown as typed: its markup restyles nothing.
    EXPECT_EQ(View().playerNameText->GetText(), "<color=red>Boss</color>");
    EXPECT_FALSE(View().playerNameText->textComponent->richText);
}

TEST_F(PublicProfilePageTest, AProfileOfAnotherPlayerIsIgnoredByTheFetcher) {
    Open("u-7");
    Api::PublicUserDataModel other;
    other.publicProfile = Profile();
    other.publicProfile->id = "u-8";
    // The text is checked with no frame in between, so the page must react inside Raise itself.
    // The same model is sent again below with the matching id, which shows that the id alone made
    // the difference.
    Api::APIListener::OnUserPublicProfileRecived.Raise(&other);
    EXPECT_EQ(View().playerIdText->GetText(), "User ID : ");
    other.publicProfile->id = "u-7";
    Api::APIListener::OnUserPublicProfileRecived.Raise(&other);
    EXPECT_EQ(View().playerIdText->GetText(), "User ID : u-7");
}

TEST_F(PublicProfilePageTest, ReportOpensTheReportPageWithTheLatestMatch) {
    // Asked before this test touches the socket. The checks then add one state at a time: a
    // channel without matches, a finished match, a started match.
    EXPECT_EQ(lobby::PublicProfileDialog::ReportMatchId(), "") << "no socket, no match";
    auto* channel = ::MorvixSocket::Instance().GetMatch();
    ASSERT_TRUE(channel);
    EXPECT_EQ(lobby::PublicProfileDialog::ReportMatchId(), "");
    channel->LastFinishedMatch.emplace();
    channel->LastFinishedMatch->matchId = "m-finished";
    EXPECT_EQ(lobby::PublicProfileDialog::ReportMatchId(), "m-finished");
    channel->LastStartedMatch.emplace();
    channel->LastStartedMatch->matchId = "m-started";
    // The finished match is still stored, so this shows that a started one takes precedence over
    // it.
    EXPECT_EQ(lobby::PublicProfileDialog::ReportMatchId(), "m-started");

    Open("u-7");
    page->OnReportClicked();
    Run(1.0);
    auto* report = dynamic_cast<lobby::ReportUserDialog*>(ui::UIController::CurrentWindow());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->TargetUserId(), "u-7");
    EXPECT_EQ(report->MatchId(), "m-started");
}

} // namespace
