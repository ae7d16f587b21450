// The achievements page against the stand-in server: a claim with its burst, the rebuild and the balance, and a
// refused claim.
#include "tests/lobby/support/LobbyPageServerFixture.h"

#include "economy/missions/MissionsManager.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"
#include "lobby/achievements/AchievementCardView.h"
#include "lobby/achievements/AchievementsDialog.h"

namespace {

using lobby::AchievementCardView;
using lobby::AchievementsDialog;
namespace ui = Zolt::UI::Controller;

constexpr const char* kClaimPath = "/v1/api/app/game/claim-task";

// Tests sign in first, then pass the achievement, then open the page, so the page is built from a
// profile that already holds the passed row.
class AchievementsServerTest : public lobbytest::LobbyPageServerFixture {
protected:
    void SetUp() override {
        LobbyPageServerFixture::SetUp();
        lobby::RegisterAchievementsPage();
    }
    // The cast is unchecked. It holds because the tests here open no other page than
    // AchievementsDialog.
    AchievementsDialog* Page() { return static_cast<AchievementsDialog*>(page); }
    // Looked up anew on each call, since a rebuild returns the cards and spawns the list again. A
    // pointer kept from before could belong to another row.
    AchievementCardView* Card() { return Page()->SpawnedCards().at(0).Get(); }
    // The balance entry is dereferenced without a check, so this is for use after SignIn has
    // brought the player's currencies.
    long long Coins() { return Qarn::Economy::Economy::GetCurrencyBalance("COIN")->Balance; }
    // The server passes the player's wins achievement at `progress`; the client's copy follows.
    void Pass(const std::string& user, int progress) {
        Control("achievement", {{"userId", user}, {"itemId", "ach_wins"}, {"progress", progress}});
        RefreshProfile();
    }
};

TEST_F(AchievementsServerTest, AClaimPlaysItsBurstRaisesTheBalanceAndTheListMovesToTheNextTier) {
    const std::string me = SignIn();
    Pass(me, 10);
    ASSERT_TRUE(Open<AchievementsDialog>("Achievements"));
    RunFor(0.3);
    ASSERT_EQ(Page()->SpawnedCards().size(), 1u);
    ASSERT_TRUE(Card()->claimButton->Interactable());
    EXPECT_EQ(Page()->view->achievementsSummaryText->GetText(), "دستاوردها ) 1/1 (");
    // The gain is measured against this, so the test does not depend on what a new account starts
    // with.
    const long long before = Coins();

    // No frame runs between the two invocations, so the second arrives while the first claim is
    // still open. The button must already be off by then, and the request count below proves that
    // one claim went out.
    Card()->claimButton->onClick.Invoke();
    EXPECT_FALSE(Card()->claimButton->Interactable()) << "off until the reply";
    Card()->claimButton->onClick.Invoke();
    engine::ParticleSystem* coins = Page()->view->coinParticle.Get();
    ASSERT_TRUE(RunUntil([&] { return coins->GetGameObject()->ActiveSelf(); }));
    EXPECT_TRUE(coins->IsPlaying());
    EXPECT_EQ(Requests(kClaimPath), 1) << "the second tap sent nothing";
    // By the time the burst is visible, the reward is already in the balance.
    EXPECT_EQ(Coins(), before + 500);
    EXPECT_FALSE(Page()->view->cashParticle->GetGameObject()->ActiveSelf());

    // A moment later the list is rebuilt from the stored tasks: the second tier, not yet reached.
    ASSERT_TRUE(RunUntil([&] { return Card()->Data && Card()->Data->level == 2; }, 5));
    // The second tier is not passed yet, so the button stays off for that reason now and not
    // because a claim is open.
    EXPECT_FALSE(Card()->claimButton->Interactable());
    // 2000 with its digit groups in reverse order, as the card writes amounts.
    EXPECT_EQ(Card()->rewardCoinsText->GetText(), "000,2");
    // The claimed tier has left the list and its successor is not passed, so the count falls from
    // 1 to 0 while the total stays 1.
    EXPECT_EQ(Page()->view->achievementsSummaryText->GetText(), "دستاوردها ) 0/1 (");
}

TEST_F(AchievementsServerTest, ARefusedClaimShowsTheErrorPopupAndLeavesTheCardClaimable) {
    const std::string me = SignIn();
    Pass(me, 10);
    std::vector<std::string> loads;
    // Declared after loads, so it is destroyed first and the handler cannot write to a vector that
    // is gone.
    engine::ScopedSubscription sub(ui::UIController::onPageLoadStart,
                                   ui::UIController::onPageLoadStart.Subscribe(
                                       [&](const std::string& p) { loads.push_back(p); }));
    ASSERT_TRUE(Open<AchievementsDialog>("Achievements"));
    RunFor(0.3);
    const long long before = Coins();
    // Scripted for a single request: the next claim is refused with status 400, and later ones are
    // not affected.
    Server().Script({{"path", kClaimPath}, {"times", 1}, {"status", 400},
                     {"body", R"({"code": 400, "status": "BAD_REQUEST", "message": "no", "error": ["err_game_taskNotPassed"]})"}});
    Card()->claimButton->onClick.Invoke();
    EXPECT_FALSE(Card()->claimButton->Interactable());
    // Waits for the reply to be handled, since the button and the popup only change then.
    ASSERT_TRUE(RunUntil([&] { return !Page()->ClaimInFlight(); }));
    EXPECT_NE(std::find(loads.begin(), loads.end(), "OkPopup"), loads.end());
    EXPECT_TRUE(Card()->claimButton->Interactable()) << "it can be tried again";
    // The row behind the card must be unchanged as well. An enabled button over a row already
    // marked as claimed would not allow another try.
    EXPECT_TRUE(Card()->Data->CanClaim());
    EXPECT_EQ(Coins(), before);
    EXPECT_FALSE(Page()->view->coinParticle->GetGameObject()->ActiveSelf());
}

} // namespace
