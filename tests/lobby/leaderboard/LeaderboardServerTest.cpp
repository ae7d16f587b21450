// The leaderboard page against the stand-in server: a full board and the error texts of refused requests.
#include "tests/lobby/support/LobbyPageServerFixture.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lobby/leaderboard/LeaderboardDialog.h"
#include "lobby/leaderboard/LeaderboardEntryRow.h"
#include "lobby/leaderboard/LeaderboardPodiumSlot.h"
#include "lobby/leaderboard/LeaderboardView.h"

namespace {

using lobby::LeaderboardDialog;
using lobby::LeaderboardView;

class LeaderboardServerTest : public lobbytest::LobbyPageServerFixture {
protected:
    void SetUp() override {
        LobbyPageServerFixture::SetUp();
        lobby::RegisterLeaderboardPage();
    }
    // Looks the view up from the current page on each call. The cast is unchecked, so it may be
    // used only after Open<LeaderboardDialog> has succeeded.
    LeaderboardView* View() { return static_cast<LeaderboardDialog*>(page)->view.Get(); }
    bool ErrorShown() { return View()->errorPanel->ActiveSelf(); }
};

TEST_F(LeaderboardServerTest, TheBoardOfFiftyWithTheOwnRowHighlighted) {
    // 49 seeded players and the one who signs in make the fifty rows. With the least XP the new
    // player lands on rank 50, the last row.
    Control("players", {{"count", 49}, {"topXp", 100000}});
    const std::string me = SignIn();
    ASSERT_TRUE(Open<LeaderboardDialog>("Leaderboard"));
    // The reply arrives over the network and the rows follow over several frames, so the test
    // waits for the full count.
    ASSERT_TRUE(RunUntil([&] { return View()->ActiveRows().size() == 50; }));
    EXPECT_EQ(View()->firstPlaceSlot->boundEntry->name, "آرش");
    EXPECT_TRUE(View()->firstPlaceSlot->isVIPObject->ActiveSelf());
    const auto& last = View()->ActiveRows().back();
    EXPECT_EQ(last->BoundEntry->id, me) << "a new player has the least XP";
    EXPECT_TRUE(last->IsMeRow);
    EXPECT_TRUE(View()->StickyActive());
    EXPECT_EQ(View()->meRow->BoundEntry->rank, 50);
    // One request shows that opening the page does not fetch the board twice.
    EXPECT_EQ(Requests("/v1/api/app/game/leaderboard"), 1);
}

TEST_F(LeaderboardServerTest, RefusedRequestsShowTheirTextsAndARefreshRecovers) {
    SignIn();
    ASSERT_TRUE(Open<LeaderboardDialog>("Leaderboard"));
    ASSERT_TRUE(RunUntil([&] { return !View()->ActiveRows().empty(); }));
    struct Case {
        int status;
        const char* text;
    };
    const Case cases[] = {
        {401, "نشست شما منقضی شده است."},
        {429, "درخواست\xE2\x80\x8Cهای زیادی ارسال شده است. لطفاً صبر کنید."},
        {500, "سرور در دسترس نیست. لطفاً بعداً تلاش کنید."},
        {600, "خطای شبکه: اتصال اینترنت را بررسی کنید."},
    };
    for (const Case& c : cases) {
        // The failure is set before the button is pressed, so that it meets the request of this
        // refresh.
        Control("leaderboard-failure", {{"status", c.status}});
        View()->RefreshButton()->onClick.Invoke();
        // The click itself has to show the loading panel, before a frame has run. The error of the
        // previous case must be hidden by then too, or the wait below would end at once on its old
        // text.
        EXPECT_TRUE(View()->loadingPanel->ActiveSelf()) << c.status;
        ASSERT_TRUE(RunUntil([&] { return ErrorShown(); })) << c.status;
        EXPECT_EQ(View()->errorText->GetText(), c.text) << c.status;
        EXPECT_FALSE(View()->loadingPanel->ActiveSelf());
        Server().Reset(); // a drop that the client did not need to retry stays queued
    }
    View()->RefreshButton()->onClick.Invoke();
    // Waits for both signs, since the panel and the rows need not change in the same frame. No
    // other players were seeded, so the recovered board has one row.
    ASSERT_TRUE(RunUntil([&] { return !View()->loadingPanel->ActiveSelf() && View()->ActiveRows().size() == 1; }));
    EXPECT_FALSE(ErrorShown());
    EXPECT_FALSE(View()->emptyPanel->ActiveSelf());
}

} // namespace
