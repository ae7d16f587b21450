// The store rating prompt: the policy with its grace rule over the stored keys, the tracker, the star popup and
// the feedback page from the shipped templates, the store link with its web fallback and the analytics events.
#include "tests/lobby/PromptFixture.h"

#include "economy/analytics/AnalyticsController.h"
#include "economy/analytics/IAnalytics.h"
#include "engine/platform/PlatformShell.h"
#include "engine/ui/Graphic.h"
#include "lobby/rating/RatingFeedbackDialog.h"
#include "lobby/rating/RatingMatchTracker.h"
#include "lobby/rating/RatingPopup.h"
#include "lobby/rating/RatingPromptCoordinator.h"
#include "lobby/rating/RatingPromptService.h"
#include "match/view/PoolGameView.h"

#include <any>

namespace prompttest {
namespace {

using lobby::RatingPromptService;
using Service = RatingPromptService;

// Keeps the custom events with their parameters as text.
class RecordingSink final : public economy::IAnalytics {
public:
    // In order of arrival, one line per event, such as "rating_submitted stars=4".
    std::vector<std::string> events;
    void Initialize() override {}
    // Only custom events are recorded; the empty overrides below mean that other kinds of
    // analytics calls leave no trace in the list.
    void CustomEvent(const std::string& name, const std::optional<economy::AnalyticsParameters>& p) override {
        std::string line = name;
        // Missing parameters become an empty set, so the line is just the event's name. The order
        // within the line is that of the container, and the expected texts in the tests rely on
        // it.
        for (const auto& [k, v] : p.value_or(economy::AnalyticsParameters{})) {
            line += " " + k + "=";
            // The stored type must match exactly: a long or a C string would leave nothing after
            // the equals sign.
            if (v.type() == typeid(int)) {
                line += std::to_string(std::any_cast<int>(v));
            } else if (v.type() == typeid(bool)) {
                line += std::any_cast<bool>(v) ? "true" : "false";
            } else if (v.type() == typeid(std::string)) {
                // Quoted so that an empty string can be seen, as in categories=''.
                line += "'" + std::any_cast<std::string>(v) + "'";
            }
        }
        events.push_back(line);
    }
    void SetUserProperty(const std::string&, const std::string&) override {}
    void SetScreenVisit(const std::string&, const std::string&) override {}
    void ProgressionEvent(economy::ProgressionStatus, const std::string&, const std::string&, const std::string&,
                          int) override {}
    void DesignEvent(const std::string&, float) override {}
    void ResourceEvent(economy::ResourceFlowType, const std::string&, float, const std::string&,
                       const std::string&) override {}
};

class RatingPromptTest : public PromptFixture {
protected:
    void SetUp() override {
        PromptFixture::SetUp();
        lobby::RegisterRatingPages();
        // The platform and the sink are registered by address and belong to the fixture, so
        // TearDown must unregister both before they are destroyed.
        engine::PlatformShell::Install(&platform);
        economy::AnalyticsController::SubscribeAnalytics(&sink);
    }
    void TearDown() override {
        economy::AnalyticsController::UnSubscribeAnalytics(&sink);
        engine::PlatformShell::Install(nullptr);
        PromptFixture::TearDown();
    }
    lobby::RatingPopup* ShowPopup() {
        auto* popup = Load<lobby::RatingPopup>("RatingPopup");
        EXPECT_NE(popup, nullptr);
        // EXPECT_NE does not stop the function, so the null case is guarded here and callers
        // assert on the result.
        if (popup != nullptr) {
            ui::UIController::ShowDialog(popup, ui::UIShowType::OVER_CURRENT);
            Run(0.5);
        }
        return popup;
    }
    static int FillsShown(lobby::RatingPopup* p) {
        int n = 0;
        for (auto& f : p->starFills) {
            n += f->ActiveSelf();
        }
        return n;
    }
    void Played(int matches) {
        for (int i = 0; i < matches; ++i) {
            Service::IncrementCompletedMatches();
        }
    }
    // Null when the top window is something else or there is none.
    lobby::RatingFeedbackDialog* Feedback() {
        return dynamic_cast<lobby::RatingFeedbackDialog*>(ui::UIController::CurrentWindow());
    }

    engine::FakePlatform platform;
    RecordingSink sink;
};

TEST_F(RatingPromptTest, ThreeMatchesAreNeededAndAfterALossTheSecondLossAllowsThePrompt) {
    // The rows share one stored state and must stay in this order. Asking is itself a write: a
    // first loss stores a count of 1 and answers no, the next loss answers yes and removes it, and
    // a win answers yes and also clears it. In row three, 5 matches are enough, yet the loss is
    // held back.
    struct Step {
        const char* what;
        int play; // matches finished before asking
        bool won;
        bool eligible;
        int graceAfter; // -1: no stored count
    } steps[] = {
        {"2 matches, a win", 2, true, false, -1},
        {"the third, a win", 1, true, true, -1},
        {"5 matches, a loss", 2, false, false, 1},
        {"the next one lost", 1, false, true, -1},
        {"then a loss", 1, false, false, 1},
        {"then a win", 1, true, true, -1},
    };
    for (const Step& s : steps) {
        Played(s.play);
        EXPECT_EQ(Service::IsEligibleForPrompt(s.won), s.eligible) << s.what;
        // Tells a missing key from a stored number; -1 stands for the key being absent, which a
        // default of 0 would hide.
        EXPECT_EQ(engine::Prefs::HasKey(Service::GraceLossCountKey) ? engine::Prefs::GetInt(Service::GraceLossCountKey)
                                                                    : -1,
                  s.graceAfter)
            << s.what;
    }
    EXPECT_NE(PrefsOnDisk().find("\"RATING_COMPLETED_MATCHES\""), std::string::npos) << "every write saved";
}

TEST_F(RatingPromptTest, NoPromptOnceRatedOrWithinTwoDaysAndTheGuardsWriteNothing) {
    // Well above the three matches needed, so a refusal below comes from the rating or the prompt
    // time.
    Played(5);
    // The limit includes its edge: 1 day 23 hours is about 1.96 days and still blocks, exactly 2
    // days does not. A time that cannot be read counts as no earlier prompt.
    struct Case {
        const char* what;
        std::optional<std::string> lastPrompt;
        bool rated;
        bool eligible;
    } cases[] = {
        {"rated", std::nullopt, true, false},
        {"prompted a day ago", DaysAgo(1), false, false},
        {"prompted 1 day 23 hours ago", DaysAgo(1 + 23.0 / 24), false, false},
        {"prompted 2 days ago", DaysAgo(2), false, true},
        {"unreadable prompt time", std::string("soon"), false, true},
    };
    for (const Case& c : cases) {
        engine::Prefs::DeleteKey(Service::LastPromptKey);
        engine::Prefs::DeleteKey(Service::AlreadyRatedKey);
        if (c.lastPrompt) {
            engine::Prefs::SetString(Service::LastPromptKey, *c.lastPrompt);
        }
        if (c.rated) {
            Service::RecordRated();
        }
        // A first loss answers no in every case, so the answer alone cannot tell why. The grace
        // key can: it is written only when the earlier checks let the question through, hence the
        // next line compares its presence with eligible.
        EXPECT_EQ(Service::IsEligibleForPrompt(false), false) << c.what << ": a first loss is held back";
        EXPECT_EQ(engine::Prefs::HasKey(Service::GraceLossCountKey), c.eligible) << c.what;
        engine::Prefs::DeleteKey(Service::GraceLossCountKey);
        // A win has no grace rule, so the answer now shows the guards alone.
        EXPECT_EQ(Service::IsEligibleForPrompt(true), c.eligible) << c.what;
    }
}

TEST_F(RatingPromptTest, TheTrackerCountsFinishedMatchesAndRemembersTheLastResult) {
    // Listens to the static match event, so the test raises that event instead of playing. Wins
    // and losses both count, which makes 2 below.
    auto* tracker = lobby::RatingMatchTracker::EnsureCreated();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->GetGameObject()->Name(), "[RatingMatchTracker]");
    EXPECT_FALSE(lobby::RatingMatchTracker::LastMatchWasWin());
    match::PoolGameView::OnMatchFinished.Raise(true, "win", "TABLE_1", "bot");
    EXPECT_TRUE(lobby::RatingMatchTracker::LastMatchWasWin());
    match::PoolGameView::OnMatchFinished.Raise(false, "lose", "TABLE_1", "player");
    EXPECT_FALSE(lobby::RatingMatchTracker::LastMatchWasWin());
    EXPECT_EQ(Service::CompletedMatches(), 2);
    engine::Object::Destroy(tracker->GetGameObject());
    Frame();
}

TEST_F(RatingPromptTest, FourStarsOpenTheStoreAndRecordTheRating) {
    Played(4);
    auto* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    // The prompt time is stored when the popup is shown, before any answer, so closing it without
    // a choice starts the waiting time too.
    EXPECT_EQ(engine::Prefs::GetString(Service::LastPromptKey), std::to_string(now.ticks));
    EXPECT_FALSE(popup->submitButton->Interactable());
    // Buttons count from 0, so index 4 is five stars. Choosing index 1 afterwards must lower the
    // rating to 2 and empty the extra stars, not just add to them.
    popup->starButtons[4]->Press();
    popup->starButtons[1]->Press();
    EXPECT_EQ(popup->SelectedRating(), 2);
    EXPECT_EQ(FillsShown(popup), 2);
    popup->starButtons[3]->Press();
    ASSERT_TRUE(popup->submitButton->Interactable());
    popup->submitButton->Press();
    Run(1.0);
    EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"myket://comment?id=test.package"});
    EXPECT_TRUE(Service::HasAlreadyRated());
    EXPECT_EQ(CurrentName(), "(none)") << "no feedback page";
    // The shown event carries the 4 matches played above. No match result was tracked in this
    // test, so the last win is false.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"rating_prompt_shown completed_matches=4 last_match_win=false",
                                                     "rating_submitted stars=4"}));
    EXPECT_TRUE(log->Contains("[RatingPromptCoordinator] Rating submitted — 4 stars."));
}

TEST_F(RatingPromptTest, TheStoresWebPageIsTheFallbackAndNoPackageOpensNothing) {
    platform.openSucceeds = false;
    // Calls the coordinator directly, without the popup; the platform refuses to open links, so
    // both addresses are tried in order.
    lobby::RatingPromptCoordinator::OnRatingSubmitted(5);
    EXPECT_EQ(platform.openedUrls,
              (std::vector<std::string>{"myket://comment?id=test.package", "https://myket.ir/app/test.package"}));
    EXPECT_TRUE(log->Contains("[StoreRatingLauncher] Failed to launch store intent: "));
    // Cleared so that the last check sees what the second submission opened.
    platform.openedUrls.clear();
    platform.packageId = "";
    lobby::RatingPromptCoordinator::OnRatingSubmitted(5);
    EXPECT_TRUE(platform.openedUrls.empty());
    EXPECT_TRUE(log->Contains("[StoreRatingLauncher] Could not determine package name; aborting."));
}

TEST_F(RatingPromptTest, ThreeStarsOpenTheFeedbackPageWhoseAnswersGoToAnalytics) {
    auto* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    // Index 2 is three stars, which leads to the feedback page and not to the store.
    popup->starButtons[2]->Press();
    popup->submitButton->Press();
    Run(1.0);
    ASSERT_TRUE(platform.openedUrls.empty());
    lobby::RatingFeedbackDialog* feedback = Feedback();
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->TriggeringStarRating(), 3);
    ASSERT_GE(feedback->categories.size(), 3u);
    auto& ads = feedback->categories[3];
    ASSERT_EQ(ads.id, "ads");
    // Ads is pressed before gameplay, though gameplay comes first in the list. The expected text
    // ads,gameplay therefore does not follow the order of the categories.
    ads.button->Press();
    feedback->categories[0].button->Press();
    feedback->categories[1].button->Press();
    feedback->categories[1].button->Press(); // toggled off again
    // A chosen category is tinted green; one switched off again returns to white.
    EXPECT_EQ(ads.button->targetGraphic->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(feedback->categories[1].button->targetGraphic->color, (engine::Color{1, 1, 1, 1}));
    feedback->submitButton->Press();
    Run(1.0);
    EXPECT_EQ(sink.events.back(), "rating_feedback categories='ads,gameplay' stars=3");
    EXPECT_TRUE(log->Contains("[RatingFeedback] Submitted — stars=3, categories=ads,gameplay"));
}

TEST_F(RatingPromptTest, DeclineSendsTheCountAndFeedbackWithNoCategorySendsAnEmptyOne) {
    Played(3);
    auto* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    std::optional<lobby::RatingPopup::Result> result;
    popup->FullFill("", "", [&](lobby::RatingPopup::Result r) { result = r; });
    // Invoke runs the click handlers without going through Press, so this tests that the handler
    // itself refuses an empty rating, not that the button is disabled.
    popup->submitButton->onClick.Invoke(); // no star chosen: nothing
    EXPECT_FALSE(result.has_value());
    popup->declineButton->Press();
    Run(1.0);
    EXPECT_EQ(result, lobby::RatingPopup::Result::Declined);
    EXPECT_EQ(sink.events.back(), "rating_declined completed_matches=3");
    EXPECT_FALSE(Service::HasAlreadyRated());
    // Declining does not count as having rated, but the waiting time still runs from the showing
    // of the popup.
    EXPECT_TRUE(Service::IsOnCooldown());

    // The returned task is let go, and the frames run next carry the dialog to the screen.
    lobby::RatingPromptCoordinator::ShowFeedbackDialog(1).Forget();
    Run(1.0);
    ASSERT_NE(Feedback(), nullptr);
    Feedback()->submitButton->Press();
    Run(1.0);
    EXPECT_EQ(sink.events.back(), "rating_feedback categories='' stars=1");
}

class RatingGoldenTest : public RatingPromptTest {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so the pages are laid out and drawn at the size of the
        // stored pictures.
        width = 1280;
        height = 720;
        RatingPromptTest::SetUp();
    }
};

TEST_F(RatingGoldenTest, ThreeStarsChosenThenTheFeedbackPage) {
    auto* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    popup->starButtons[2]->Press();
    // Leaves time for the popup to settle, since a picture taken in mid-animation would not match
    // the stored one.
    Run(1.0);
    ExpectGolden("tests/lobby/rating/golden/rating_popup.png");
    popup->submitButton->Press();
    Run(1.0);
    ASSERT_NE(Feedback(), nullptr);
    Feedback()->categories[0].button->Press();
    Feedback()->categories[3].button->Press();
    Run(0.5);
    ExpectGolden("tests/lobby/rating/golden/rating_feedback.png");
}

} // namespace
} // namespace prompttest
