/*
 * Sends reports through the static AnalyticsController and checks what arrives at the sinks
 * subscribed to it. The fixture supplies a live GameAnalyticsService whose SDK records each report
 * as JSON, which Reports returns for comparison. The tests cover how calls are translated, how a
 * throwing sink is kept apart from the others, and how sinks register, refuse duplicates and leave
 * when destroyed.
 */
#include "economy/analytics/AnalyticsController.h"

#include "economy/analytics/WebEngageAnalytics.h"
#include "tests/economy/analytics/AnalyticsTestEnv.h"

#include <stdexcept>

namespace economy::testing {
namespace {

// A service whose SDK call fails.
struct FailingSink final : IAnalytics {
    int calls = 0;
    void Initialize() override {}
    void CustomEvent(const std::string&, const std::optional<AnalyticsParameters>&) override { Fail(); }
    void SetUserProperty(const std::string&, const std::string&) override { Fail(); }
    void SetScreenVisit(const std::string&, const std::string&) override { Fail(); }
    void ProgressionEvent(ProgressionStatus, const std::string&, const std::string&, const std::string&, int) override {
        Fail();
    }
    void DesignEvent(const std::string&, float) override { Fail(); }
    void ResourceEvent(ResourceFlowType, const std::string&, float, const std::string&, const std::string&) override {
        Fail();
    }
    // Counts before throwing, so a test can tell how many calls reached this sink even though none
    // of them completed.
    void Fail() {
        ++calls;
        throw std::runtime_error("sdk down");
    }
};

using AnalyticsControllerTest = AnalyticsTest;

// Seven calls give six reports, as the screen visit is only logged. The custom event arrives as a
// design event without its parameters, and Skip is sent as "fail". A value or score of 0 is left
// out. Empty trailing parts are dropped, but an empty part before a filled one stays, as in
// "Level", "", "Boss".
TEST_F(AnalyticsControllerTest, TheActiveSinkTranslatesEachReportForTheSdk) {
    AnalyticsController::SetUserProperty("vip", "gold");
    AnalyticsController::CustomEvent("RatingShown", AnalyticsParameters{{"stars", 5}});
    AnalyticsController::DesignEvent("Tap", 0);
    AnalyticsController::DesignEvent("Tap", 0.1f);
    AnalyticsController::ProgressionEvent(ProgressionStatus::Skip, "Level", "", "Boss", 0);
    AnalyticsController::ProgressionEvent(ProgressionStatus::Complete, "Level", "", "", 4);
    AnalyticsController::SetScreenVisit("Shop", "Shop");
    EXPECT_EQ(Reports(), Js({
                             R"({"kind":"userProperty","name":"vip","value":"gold"})",
                             R"({"kind":"design","name":"RatingShown"})",
                             R"({"kind":"design","name":"Tap"})",
                             R"({"kind":"design","name":"Tap","value":0.1})",
                             R"({"kind":"progression","status":"fail","parts":["Level","","Boss"]})",
                             R"({"kind":"progression","status":"complete","parts":["Level"],"score":4})",
                         }));
    EXPECT_TRUE(log.Contains("SetScreenVisit Shop"));
}

TEST_F(AnalyticsControllerTest, AFailingSinkIsLoggedAndNeitherStopsTheOthersNorReachesTheCaller) {
    FailingSink failing;
    AnalyticsController::SubscribeAnalytics(&failing);
    EXPECT_NO_THROW(AnalyticsController::ShopEnter());
    EXPECT_NO_THROW(AnalyticsController::MatchPrize("TABLE_A", "COIN", 50));
    // The controller was given the address of a local object, so it has to be unsubscribed before
    // the test returns.
    AnalyticsController::UnSubscribeAnalytics(&failing);
    // Each of the two calls makes one report, and the working sink receives both despite the
    // exceptions.
    EXPECT_EQ(failing.calls, 2);
    EXPECT_EQ(Reports().size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Analytics] A sink failed: "));
    EXPECT_TRUE(log.Contains("sdk down"));
}

TEST_F(AnalyticsControllerTest, OneSinkPerTypeAndADestroyedSinkReceivesNothing) {
    auto* second = engine::GameObject::Create("again")->AddComponent<GameAnalyticsService>();
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(GameAnalyticsService::Instance(), sink);
    AnalyticsController::SubscribeAnalytics(sink);
    EXPECT_TRUE(log.Contains("economy::GameAnalyticsService already subscribed !"));
    AnalyticsController::ShopEnter();
    EXPECT_EQ(Reports().size(), 1u) << "the refused copies add no handlers";

    engine::Object::Destroy(sinkObject);
    // Clearing the record after the destruction means that any report found next was sent by a
    // sink that should be gone.
    sdk->Clear();
    AnalyticsController::ShopEnter();
    EXPECT_TRUE(Reports().empty());

    // The fixture's own fields are reassigned, so they point at the new live sink and no longer at
    // the destroyed one.
    sinkObject = engine::GameObject::Create("GameAnalytics");
    sink = sinkObject->AddComponent<GameAnalyticsService>();
    EXPECT_TRUE(AnalyticsController::IsSubscribed(sink));
    AnalyticsController::ShopEnter();
    EXPECT_EQ(Reports().back(), J(R"({"kind":"design","name":"Shop:Enter"})"));
}

// WebEngageAnalytics still keeps a single instance, refusing a second and clearing the pointer on
// destruction, although it never subscribes to the controller.
TEST_F(AnalyticsControllerTest, TheInactiveSinkNeverRegisters) {
    auto* web = engine::GameObject::Create("WebEngage")->AddComponent<WebEngageAnalytics>();
    EXPECT_EQ(WebEngageAnalytics::Instance(), web);
    EXPECT_FALSE(AnalyticsController::IsSubscribed(web));
    auto* again = engine::GameObject::Create("WebEngage2")->AddComponent<WebEngageAnalytics>();
    EXPECT_TRUE(again->IsDestroyed());
    engine::Object::Destroy(web->GetGameObject());
    EXPECT_EQ(WebEngageAnalytics::Instance(), nullptr);
}

} // namespace
} // namespace economy::testing
