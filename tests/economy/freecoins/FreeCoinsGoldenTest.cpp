/*
 * Draws the free-coins page and the local rewarded-video view and compares them with stored
 * images, then follows their behaviour as time runs. Slot texts come from records written in
 * SetUp, before the page is opened. Video tests go through the ad controller and record the
 * listener's events in order, which shows when a reward is given and when it is not.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "economy/ads/AdNetworksController.h"
#include "economy/ads/AdNetwrokListener.h"
#include "economy/ads/LocalRewardedVideoPlayer.h"
#include "economy/ads/TapsellAdNetwork.h"
#include "economy/freecoins/FreeCoinsDialog.h"
#include "economy/freecoins/FreeCoinsView.h"
#include "engine/core/DateTime.h"
#include "engine/core/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/models/UserRewards.h"
#include "foundation/models/UserStatus.h"
#include "foundation/storage/LocalDBUser.h"
#include "tests/engine/render/support/GoldenImage.h"

#include <filesystem>

using namespace pagetest;
namespace fs = std::filesystem;
namespace Api = Tavrin::Network::Api;

namespace {

// The free-coins page over stored records, drawn at 1280 x 720 on the test clock, its videos played by the local
// rewarded-video player.
class FreeCoinsGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        // The size is set before the base SetUp runs, so that the base can use it for what it
        // creates.
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        economy::RegisterFreeCoinsPage();
        data = fs::temp_directory_path() / ("pool_freecoins_golden_" + std::to_string(::getpid()));
        fs::remove_all(data);
        // Has to come before the updates below, so that the records are written to this test's
        // folder.
        engine::Paths::SetPersistentDataPath(data);
        const std::int64_t now = engine::DateTime::UtcNow().UnixMs();
        auto ago = [now](double s) { return engine::DateTime::FromUnixMs(now - std::int64_t(s * 1000)).ToRoundTrip(); };
        Api::UserStatus status;
        status.freeCoinInterval = 24LL * 3600 * 1000;
        status.freeCoinAmount = 200;
        status.videoAdCoinInterval = 3600 * 1000;
        status.videoAdCoinAmount = 100;
        foundation::LocalDB::Queries::User::UpdateStatus(status);
        Api::UserRewards rewards;
        // Claimed 25 hours ago with a 24-hour interval, so the daily slot is open. The first video
        // has 40 of its 60 minutes left and the second 30 seconds. The third has no date and is
        // open.
        rewards.lastFreeCoinsDate = ago(25 * 3600);
        rewards.lastVideoAdsDate = ago(20 * 60);
        rewards.lastVideoAdsSecondDate = ago(3600 - 30);
        foundation::LocalDB::Queries::User::UpdateRewards(rewards);
    }
    void TearDown() override {
        if (page) {
            engine::Object::Destroy(page->GetGameObject());
        }
        if (ads) {
            engine::Object::Destroy(ads.Get());
        }
        // One frame lets the destroyed objects go while the data folder and the renderer still
        // exist.
        Frame();
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    void Open() {
        page = Load<economy::FreeCoinsDialog>("FreeCoins");
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Run(1.0);
    }
    void Expect(const char* name) {
        enginetest::ExpectMatchesGolden(*renderer,
                                        std::string(POOL_SOURCE_DIR "/tests/economy/freecoins/golden/") + name, 8, 60);
    }
    fs::path data;
    economy::FreeCoinsDialog* page = nullptr;
    engine::Ref<engine::GameObject> ads;
};

} // namespace

TEST_F(FreeCoinsGoldenTest, TheFourSlotsWithTheirCooldownsMatchTheGolden) {
    Open();
    auto& view = *page->view;
    EXPECT_EQ(view.DailyTimerText()->GetText(), "دریافت");
    // Opening the page has used up a little of the 40 minutes, but minutes are rounded up, so the
    // text still says 40.
    EXPECT_EQ(view.VideoTimerText(1)->GetText(), "40 دقیقه");
    EXPECT_EQ(view.VideoTimerText(3)->GetText(), "دریافت");
    Expect("freecoins.png");
    // The last minute counts down live and turns into a claim.
    EXPECT_EQ(view.VideoTimerText(2)->GetText(), "28 ثانیه");
    // Longer than the 28 seconds shown, so the cooldown ends while the page is open. The text, the
    // data and the button must all change without reopening it.
    Run(29.0);
    EXPECT_EQ(view.VideoTimerText(2)->GetText(), "دریافت");
    EXPECT_TRUE(page->data->VideoCanClaim2);
    EXPECT_TRUE(view.VideoButtonCanvasGroup(2)->interactable);
}

TEST_F(FreeCoinsGoldenTest, TheLocalVideoPlayerCountsDownAndRewardsOnlyAViewToTheEnd) {
    ads = engine::Ref<engine::GameObject>(engine::GameObject::Create("Ads"));
    ads->AddComponent<economy::TapsellAdNetwork>();
    // Gives the network a few frames to get its zones loaded before a video is asked for.
    Run(0.2);
    std::vector<std::string> events;
    economy::AdNetwrokListener::OnImpression.Subscribe([&](const std::string&) { events.push_back("impression"); });
    economy::AdNetwrokListener::OnRewarded.Subscribe([&](const std::string&) { events.push_back("rewarded"); });
    // The status is kept as its number: below, 0 follows a full view and 1 a skipped one.
    economy::AdNetwrokListener::OnClosed.Subscribe([&](const std::string&, economy::AdCompletionStatus s) {
        events.push_back("closed:" + std::to_string(static_cast<int>(s)));
    });
    const char* zone = economy::TapsellAdNetwork::DefaultRewardedZones[0];
    economy::AdNetworksController::ShowRewardedVideo(zone);
    Run(2.2);
    auto* player = engine::GameObject::FindObjectOfType<economy::RewardedVideoView>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->countdownText->GetText(), "پاداش تا 3 ثانیه دیگر");
    Expect("rewarded_video.png");
    // With the 2.2 seconds before, 5.5 have run, which is past the end of the video. The reward is
    // already in the list while the view is still open, so it depends on the end of the countdown
    // and not on the close button.
    Run(3.3);
    EXPECT_EQ(events, (std::vector<std::string>{"impression", "rewarded"}));
    EXPECT_EQ(player->closeLabel->GetText(), "بستن");
    player->OnCloseClicked();
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"impression", "rewarded", "closed:0"}));

    // Closed before the end: skipped, and no reward.
    events.clear();
    // Closing starts a new load of the zone, which needs some frames before the second show.
    Run(0.5);
    ASSERT_TRUE(economy::TapsellAdNetwork::IsLoaded(zone)) << "a close loads the zone again";
    economy::AdNetworksController::ShowRewardedVideo(zone);
    Run(1.0);
    // Looked up again, because the first view was closed and its pointer must not be reused.
    player = engine::GameObject::FindObjectOfType<economy::RewardedVideoView>();
    ASSERT_TRUE(player);
    // Before the end the same button reads "skip"; after a full view it read "close".
    EXPECT_EQ(player->closeLabel->GetText(), "رد کردن");
    player->OnCloseClicked();
    // Longer than a whole video, so a reward that still arrived after the skip would be caught.
    Run(6.0);
    EXPECT_EQ(events, (std::vector<std::string>{"impression", "closed:1"}));
}
