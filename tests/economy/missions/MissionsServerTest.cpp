// The missions page against the stand-in server: a claim with its bursts, XP popup, balances and refresh, and a
// refused claim.
#include "tests/lobby/support/LobbyPageServerFixture.h"

#include "economy/missions/MissionCardView.h"
#include "economy/missions/MissionsDialog.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"

namespace {

using economy::MissionCardView;
using economy::MissionsDialog;
namespace ui = Zolt::UI::Controller;

constexpr const char* kClaimPath = "/v1/api/app/game/claim-task";

class MissionsServerTest : public lobbytest::LobbyPageServerFixture {
protected:
    void SetUp() override {
        LobbyPageServerFixture::SetUp();
        economy::RegisterMissionsPage();
    }
    // The cast is unchecked, so it holds only once Open has loaded a MissionsDialog.
    MissionsDialog* Page() { return static_cast<MissionsDialog*>(page); }
    // The stand-in's new account has one daily and one weekly mission, both passed.
    MissionCardView* Weekly() { return Page()->SpawnedCards().at(1).Get(); }
    // Dereferences the currency entry, so it needs the balances that are stored after signing in.
    static long long Balance(const char* currency) {
        return Qarn::Economy::Economy::GetCurrencyBalance(currency)->Balance;
    }
};

TEST_F(MissionsServerTest, AClaimPlaysBothBurstsAndTheXpPopupRaisesBothBalancesAndTheCardTurnsClaimed) {
    SignIn();
    ASSERT_TRUE(Open<MissionsDialog>("Missions"));
    RunFor(0.3);
    ASSERT_EQ(Page()->SpawnedCards().size(), 2u);
    ASSERT_EQ(Weekly()->Data->itemId, "weekly_win");
    ASSERT_TRUE(Weekly()->claimButton->Interactable());
    EXPECT_EQ(Weekly()->rewardCoinsText->GetText(), "000,3");
    EXPECT_EQ(Weekly()->rewardCashText->GetText(), "5");
    // Taken before the claim, so the later checks compare the gain and do not depend on what a new
    // account starts with.
    const long long coins = Balance("COIN"), cash = Balance("CASH");

    Weekly()->claimButton->onClick.Invoke();
    EXPECT_FALSE(Weekly()->claimButton->Interactable()) << "off from the tap to the reply";
    // Two more attempts while the first claim is waiting: one raises the click event of the
    // disabled button, the other calls the page's handler and bypasses the button. Neither may
    // send a request, as the count of 1 below confirms.
    Weekly()->claimButton->onClick.Invoke();
    Page()->OnClaimClicked(Weekly()->Data->taskId, "weekly_win");
    economy::MissionsView* v = Page()->view.Get();
    // The coin burst becoming active marks the moment the reply has been handled, so the cash
    // burst, the popup and the balances are checked right after it.
    ASSERT_TRUE(RunUntil([&] { return v->coinParticle->GetGameObject()->ActiveSelf(); }));
    EXPECT_TRUE(v->coinParticle->IsPlaying());
    EXPECT_TRUE(v->cashParticle->IsPlaying()) << "the reward credits cash too";
    EXPECT_TRUE(v->xpPopupText->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
    EXPECT_NE(v->xpPopupText->GetText().find("<color=green>"), std::string::npos);
    EXPECT_EQ(Requests(kClaimPath), 1) << "the later taps sent nothing";
    EXPECT_EQ(Balance("COIN"), coins + 3000);
    EXPECT_EQ(Balance("CASH"), cash + 5);

    // A moment later the cards are rebuilt from the stored tasks.
    ASSERT_TRUE(RunUntil([&] { return Weekly()->Data && Weekly()->Data->isClaimed; }, 5));
    // Weekly() looks the card up again on each call, which matters here because the cards have
    // just been rebuilt.
    EXPECT_FALSE(Weekly()->claimButton->Interactable());
    EXPECT_EQ(Weekly()->claimButtonText->GetText(), "دریافت شده");
    EXPECT_TRUE(Weekly()->claimedBadge->ActiveSelf());
    // Both missions were passed and one is now claimed, which leaves the daily one.
    EXPECT_EQ(Page()->data->completedUnclaimedCount, 1);
    EXPECT_TRUE(RunUntil([&] { return !v->xpPopupText->GetTransform()->Parent()->GetGameObject()->ActiveSelf(); }, 3))
        << "the popup goes away";
}

TEST_F(MissionsServerTest, ARefusedClaimShowsTheErrorPopupAndLeavesTheCardClaimable) {
    SignIn();
    std::vector<std::string> loads;
    // Declared after loads, so it is destroyed first and the handler cannot write to a vector that
    // is already gone, even when an ASSERT ends the test early.
    engine::ScopedSubscription sub(ui::UIController::onPageLoadStart,
                                   ui::UIController::onPageLoadStart.Subscribe(
                                       [&](const std::string& p) { loads.push_back(p); }));
    ASSERT_TRUE(Open<MissionsDialog>("Missions"));
    RunFor(0.3);
    const long long coins = Balance("COIN");
    // The weekly mission is passed on the server, so its claim would normally be accepted. The
    // scripted answer refuses it once, for the next request to this path only.
    Server().Script({{"path", kClaimPath}, {"times", 1}, {"status", 400},
                     {"body", R"({"code": 400, "status": "BAD_REQUEST", "message": "no", "error": ["err_game_taskNotPassed"]})"}});
    Weekly()->claimButton->onClick.Invoke();
    EXPECT_FALSE(Weekly()->claimButton->Interactable());
    // Waits for the claim to end rather than for the popup, so the checks that follow also see the
    // button switched back on.
    ASSERT_TRUE(RunUntil([&] { return !Page()->ClaimInFlight(); }));
    EXPECT_NE(std::find(loads.begin(), loads.end(), "OkPopup"), loads.end());
    EXPECT_TRUE(Weekly()->claimButton->Interactable()) << "it can be tried again";
    EXPECT_EQ(Balance("COIN"), coins);
    // A refusal must leave the reward effects untouched: no coin burst and no XP popup, just as
    // the balance stays the same.
    EXPECT_FALSE(Page()->view->coinParticle->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Page()->view->xpPopupText->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
}

} // namespace
