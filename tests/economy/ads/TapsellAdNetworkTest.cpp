/*
 * Drives the Tapsell adapter against a scripted ad SDK, frame by frame, and checks what it asks of
 * the SDK and which listener events come back. A test scripts the loads and shows, creates the
 * adapter with Make, then sends shows through AdNetworksController and steps the clock. The
 * fixture turns each listener event into a string in one shared list, so a test can look for an
 * outcome by its text. The last test puts a rewarded-ad button on top of the same setup.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "ScriptedAdSdk.h"
#include "economy/ads/AdNetworksController.h"
#include "economy/ads/AdNetwrokListener.h"
#include "economy/ads/ShowRewardedAdButton.h"
#include "economy/ads/TapsellAdNetwork.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/core/Time.h"

using economy::AdCompletionStatus;
using economy::AdNetworksController;
using economy::AdNetwrokListener;
using economy::TapsellAdNetwork;

namespace {

// The adapter over the scripted SDK on the test clock.
class TapsellAdNetworkTest : public pagetest::PageFixture {
protected:
    // The scripted SDK is installed here, before any test calls Make, because the adapter asks for
    // its first zone as soon as it is created.
    void SetUp() override {
        PageFixture::SetUp();
        sdk = std::make_shared<adtest::ScriptedAdSdk>();
        economy::RewardedAdSdk::Install(sdk);
        AdNetwrokListener::OnRequestSucces.Subscribe([this](const std::string& z) { events.push_back("loaded:" + z); });
        AdNetwrokListener::OnRequestFailed.Subscribe(
            [this](const std::string& z, const std::string& e) { events.push_back("loadFailed:" + z + ":" + e); });
        // The status is recorded as its number, so a skipped ad in zone 1 is expected as
        // "closed:rewarded-zone-1:1".
        AdNetwrokListener::OnClosed.Subscribe([this](const std::string& z, AdCompletionStatus s) {
            events.push_back("closed:" + z + ":" + std::to_string(static_cast<int>(s)));
        });
        AdNetwrokListener::OnFailed.Subscribe(
            [this](const std::string& z, const std::string& m) { events.push_back("failed:" + z + ":" + m); });
        AdNetwrokListener::OnRewarded.Subscribe([this](const std::string& z) { events.push_back("rewarded:" + z); });
    }
    // The objects are destroyed and given one frame while the base fixture is still set up. The
    // null test passes over objects that are already gone.
    void TearDown() override {
        for (auto& go : objects) {
            if (go) {
                engine::Object::Destroy(go.Get());
            }
        }
        Frame();
        PageFixture::TearDown();
    }
    TapsellAdNetwork* Make() {
        auto* go = engine::GameObject::Create("Ads");
        objects.emplace_back(go);
        return go->AddComponent<TapsellAdNetwork>();
    }
    // The game time of each zone request the SDK saw.
    void RecordRequestTimes() {
        // Requests made before this call are left out: watched starts at the current count, so
        // only later ones get a time.
        times.clear();
        watched = sdk->requested.size();
    }
    void Step(double seconds) {
        // Runs whole frames of 1/60 second, so Step(0.5) is 30 frames. The small tolerance keeps
        // rounding in the sum from adding an extra frame. A request is stamped after the frame it
        // was made in, which makes the times exact to one frame.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            Frame(1.0 / 60.0);
            while (watched < sdk->requested.size()) {
                times.push_back(engine::Time::GameTime());
                ++watched;
            }
        }
    }
    std::shared_ptr<adtest::ScriptedAdSdk> sdk;
    std::vector<std::string> events;
    std::vector<engine::Ref<engine::GameObject>> objects;
    std::vector<float> times;
    size_t watched = 0;
};

TEST_F(TapsellAdNetworkTest, PreloadsTheThreeZonesOneAfterAnotherTwoSecondsApart) {
    const float start = engine::Time::GameTime();
    TapsellAdNetwork* ads = Make();
    EXPECT_TRUE(sdk->consent);
    EXPECT_TRUE(AdNetworksController::IsSubscribed(ads));
    ASSERT_EQ(sdk->requested.size(), 1u) << "the first zone is asked at once";
    // The first zone has already been asked for here, which is why three requests give only two
    // times below.
    RecordRequestTimes();
    Step(6.0);
    ASSERT_EQ(sdk->requested, (std::vector<std::string>{"rewarded-zone-1", "rewarded-zone-2", "rewarded-zone-3"}));
    ASSERT_EQ(times.size(), 2u);
    // Each load takes one frame, then the loop pauses two seconds.
    EXPECT_NEAR(times[0] - start, 2.0 + 1.0 / 60, 0.05);
    EXPECT_NEAR(times[1] - times[0], 2.0 + 1.0 / 60, 0.05);
    for (const char* z : {"rewarded-zone-1", "rewarded-zone-2", "rewarded-zone-3"}) {
        EXPECT_TRUE(TapsellAdNetwork::IsLoaded(z)) << z;
    }
}

TEST_F(TapsellAdNetworkTest, AZoneAlreadyLoadingIsSkippedWithoutThePause) {
    // 600 frames are ten seconds at this step, so zone 2 is still loading when the loop reaches
    // it.
    sdk->loads["rewarded-zone-2"] = {{true, 600}};
    TapsellAdNetwork* ads = Make();
    ads->RequestRewardedVideo("rewarded-zone-2"); // in flight before the loop gets there
    RecordRequestTimes();
    // Zone 1 loads in one frame and the pause ends just after two seconds. Zone 3 can be in the
    // list by 2.2 seconds only if skipping zone 2 cost no second pause, which would have put it
    // past four seconds.
    Step(2.2);
    EXPECT_EQ(sdk->requested, (std::vector<std::string>{"rewarded-zone-1", "rewarded-zone-2", "rewarded-zone-3"}));
}

TEST_F(TapsellAdNetworkTest, AShowWithoutALoadedAdWaitsForTheLoadAndHandsTheAdIdNeverTheZone) {
    // The load takes 90 frames, or 1.5 seconds: it is still pending after the first half second
    // and done well within the next two.
    sdk->loads["rewarded-zone-1"] = {{true, 90}};
    Make();
    AdNetworksController::ShowRewardedVideo("rewarded-zone-1");
    Step(0.5);
    EXPECT_TRUE(sdk->shownIds.empty()) << "nothing is shown before the load";
    Step(2.0);
    ASSERT_EQ(sdk->shownIds.size(), 1u);
    // Finding the prefix at position 0 means the id starts with it. The SDK builds ids as "ad-",
    // the zone and a running number, so the bare zone name would not match.
    EXPECT_EQ(sdk->shownIds[0].rfind("ad-rewarded-zone-1-", 0), 0u) << sdk->shownIds[0];
}

TEST_F(TapsellAdNetworkTest, AShowWhoseLoadFailsReportsOnFailedAndShowsNothing) {
    // The preload started by Make uses up this scripted failure, and the show that is waiting on
    // that load fails with it.
    sdk->loads["rewarded-zone-1"] = {{false, 5, "no fill"}};
    Make();
    AdNetworksController::ShowRewardedVideo("rewarded-zone-1");
    Step(0.5);
    EXPECT_TRUE(sdk->shownIds.empty());
    EXPECT_NE(std::find(events.begin(), events.end(), "loadFailed:rewarded-zone-1:no fill"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "failed:rewarded-zone-1:ad not loaded"), events.end());
}

TEST_F(TapsellAdNetworkTest, AShowThatNeverLoadsGivesUpAfterTheWaitLimit) {
    // 100000 frames are more than 27 minutes, so the load cannot finish within the time stepped
    // below.
    sdk->loads["rewarded-zone-1"] = {{true, 100000}};
    Make();
    AdNetworksController::ShowRewardedVideo("rewarded-zone-1");
    Step(TapsellAdNetwork::ShowLoadWaitMs / 1000.0 + 0.5);
    EXPECT_TRUE(sdk->shownIds.empty());
    EXPECT_NE(std::find(events.begin(), events.end(), "failed:rewarded-zone-1:ad not loaded"), events.end());
}

TEST_F(TapsellAdNetworkTest, TwoShowsOfALoadedAdUseOneAdIdAndACloseStartsAFreshLoad) {
    Make();
    Step(0.1);
    ASSERT_TRUE(TapsellAdNetwork::IsLoaded("rewarded-zone-1"));
    // The first show gets no callbacks at all, so the close seen below can only come from the
    // second one.
    sdk->shows = {adtest::ScriptedAdSdk::Ending::Hang, adtest::ScriptedAdSdk::Ending::Skip};
    AdNetworksController::ShowRewardedVideo("rewarded-zone-1");
    AdNetworksController::ShowRewardedVideo("rewarded-zone-1");
    ASSERT_EQ(sdk->shownIds.size(), 2u);
    EXPECT_EQ(sdk->shownIds[0], sdk->shownIds[1]);
    // Counted after both shows but before the close, so the one extra request is the reload that
    // the close sets off.
    const size_t before = std::count(sdk->requested.begin(), sdk->requested.end(), "rewarded-zone-1");
    // The scripted skip reports its impression on the first frame and its close on the second.
    Frame();
    Frame();
    EXPECT_NE(std::find(events.begin(), events.end(), "closed:rewarded-zone-1:1"), events.end());
    EXPECT_EQ(std::count(sdk->requested.begin(), sdk->requested.end(), "rewarded-zone-1"), before + 1);
}

TEST_F(TapsellAdNetworkTest, ADuplicateAdapterDestroysItselfAndLeavesTheLiveOnesRecords) {
    TapsellAdNetwork* live = Make();
    Step(0.1);
    ASSERT_TRUE(TapsellAdNetwork::IsLoaded("rewarded-zone-1"));
    Make();
    Frame();
    EXPECT_EQ(TapsellAdNetwork::tapsellAdNetwork, live);
    EXPECT_TRUE(TapsellAdNetwork::IsLoaded("rewarded-zone-1")) << "the duplicate cleared the live records";
    EXPECT_TRUE(AdNetworksController::IsSubscribed(live));
    EXPECT_EQ(AdNetworksController::RewardedVideoHandlerCount(), 1u);
    AdNetworksController::ShowRewardedVideo("rewarded-zone-1");
    // One show reaching the SDK once confirms that the duplicate left no second handler behind.
    EXPECT_EQ(sdk->shownIds.size(), 1u);
}

TEST_F(TapsellAdNetworkTest, WithNoAdapterAShowWarnsAndNothingFollows) {
    AdNetworksController::ShowRewardedVideo("rewarded-zone-1");
    Step(0.2);
    EXPECT_TRUE(sdk->shownIds.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log->Contains("No ad network is subscribed to RewardedVideoSources"));
}

} // namespace

namespace {

TEST_F(TapsellAdNetworkTest, TheAdButtonPreloadsItsZoneDimsOnAClickAndComesBackOnAnyResult) {
    Make();
    auto* go = engine::CreateUiObject("AdButton", nullptr);
    objects.emplace_back(go);
    // The object stays inactive while it is put together, so the button already has its zone when
    // activation triggers the request.
    go->SetActive(false);
    auto* button = go->AddComponent<engine::Button>();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    auto* ad = go->AddComponent<economy::ShowRewardedAdButton>();
    ad->zoneID = "rewarded-zone-2";
    // The adapter's loop begins with zone 1, so this failure is still queued when the button asks
    // for zone 2. It arrives after three frames, inside the twelve stepped below.
    sdk->loads["rewarded-zone-2"] = {{false, 3, "no fill"}};
    go->SetActive(true);
    EXPECT_TRUE(TapsellAdNetwork::IsLoading("rewarded-zone-2")) << "the button's zone is asked for at once";
    ad->OnButtonClicked();
    EXPECT_FLOAT_EQ(group->alpha, button->colors.disabledColor.a);
    EXPECT_TRUE(sdk->shownIds.empty()) << "a click asks for no ad";
    Step(0.2);
    EXPECT_FLOAT_EQ(group->alpha, button->colors.normalColor.a) << "the failed load restored it";
    go->SetActive(false);
    // Calling the handler directly still dims the inactive button, which gives the raised close
    // something to restore if the button were still listening.
    ad->OnButtonClicked();
    AdNetwrokListener::OnClosed.Raise("rewarded-zone-2", AdCompletionStatus::Completed);
    EXPECT_FLOAT_EQ(group->alpha, button->colors.disabledColor.a) << "a disabled button listens to nothing";
}

} // namespace
