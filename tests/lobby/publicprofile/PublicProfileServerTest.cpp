#include "tests/lobby/profile/ProfileServerFixture.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lobby/publicprofile/PublicProfileDialog.h"
#include "lobby/publicprofile/PublicProfileView.h"

namespace {

using namespace profiletest;

class PublicProfileServerTest : public ProfileServerFixture {
protected:
    void SetUp() override {
        ProfileServerFixture::SetUp();
        lobby::RegisterPublicProfilePage();
    }
};

TEST_F(PublicProfileServerTest, AnotherPlayersProfileIsFetchedOnceAndShown) {
    const std::string other = SignIn("Babak");
    SetOnServer(other, {{"stats",
                         {{"matchTotalCount", 10},
                          {"matchWinCount", 7},
                          {"level", 4},
                          {"skillAiming", 9},
                          {"skillPatternPlay", 8},
                          {"skillPower", 3}}},
                        {"streaks", {{"bestWinStreakCount", 6}}},
                        {"user", {{"isVip", true}}}});
    // The later sign-in becomes the viewer, so Babak's page is a stranger's.
    SignIn("Arya");
    Server().Reset();
    lobby::OpenPublicProfile(other);
    auto* page = WaitForTop<lobby::PublicProfileDialog>();
    ASSERT_TRUE(page);
    auto& view = *page->view;
    // The id text is the sign that the answer has been shown; the fields below can then be read at
    // once.
    ASSERT_TRUE(RunUntil([&] { return view.playerIdText->GetText() == "User ID : " + other; }));
    EXPECT_EQ(view.playerNameText->GetText(), "Babak");
    EXPECT_EQ(view.levelText->GetText(), "4");
    EXPECT_TRUE(view.vipBadge->ActiveSelf());
    EXPECT_EQ(view.winRateValue->GetText(), "70%");
    EXPECT_EQ(view.gamesPlayedValue->GetText(), "10");
    EXPECT_EQ(view.winsValue->GetText(), "7");
    EXPECT_EQ(view.streaksValue->GetText(), "6");
    EXPECT_FLOAT_EQ(view.skillAimingSlider->Value(), 1.f);
    // The strongest skill is aiming, 9, so the bars are 9 / 9, 8 / 9 and 3 / 9.
    EXPECT_FLOAT_EQ(view.skillPatternPlaySlider->Value(), 8.f / 9.f);
    EXPECT_FLOAT_EQ(view.skillPowerSlider->Value(), 3.f / 9.f);
    EXPECT_EQ(view.behaviorText->GetText(), "بازیکن حرفه\u200cای با هدف\u200cگیری و بازی\u200cسازی قوی.");
    // Gives a second, unwanted request time to show up before they are counted.
    RunFor(0.3);
    int fetches = 0;
    for (const auto& r : Server().Requests()) {
        // Adds 1 for a request whose path names this player and 0 for others, such as those from
        // the page's other work.
        fetches += r["path"] == "/v1/api/app/user/" + other;
    }
    EXPECT_EQ(fetches, 1);
}

TEST_F(PublicProfileServerTest, AnUnknownPlayerLeavesThePageAsItWasAndLogsTheFailure) {
    SignIn("Arya");
    lobby::OpenPublicProfile("no-such-player");
    auto* page = WaitForTop<lobby::PublicProfileDialog>();
    ASSERT_TRUE(page);
    // The status is left open here; the server's message is checked on the next line.
    ASSERT_TRUE(
        RunUntil([&] { return log->Contains("[PublicProfileDialog] Public profile request failed. Status: "); }));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Message: User does not exist"));
    EXPECT_EQ(page->view->playerIdText->GetText(), "User ID : ");
}

} // namespace
