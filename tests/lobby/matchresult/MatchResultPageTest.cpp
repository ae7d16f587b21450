// The result page from its template on the test clock: the rows' timeline, skip, the titles and grey-scale of a
// loss, pages that cannot show a result, and the golden of a win.
#include "tests/foundation/ui/PageFixture.h"
#include "tests/foundation/TempFolder.h"

#include "ResultFixtures.h"
#include "engine/core/Paths.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/events/Simulation.h"
#include "lobby/matchresult/MatchResultDialog.h"
#include "lobby/matchresult/MatchResultView.h"
#include "lobby/matchresult/MatchResultXpAnimator.h"
#include "lobby/matchresult/MatchResultXpRowView.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixSocket.h"
#include "tests/engine/render/support/GoldenImage.h"

namespace {

using namespace pagetest;
using namespace Morvix::UI::MatchResult;

// Turns the shared test data into the match the socket would hold, with the status set to
// FINISHED. Only the fields copied here carry over; the others keep their defaults.
GameSockets::MatchRoot Finished(const MatchResultData& d) {
    GameSockets::MatchRoot m;
    m.matchId = d.matchId;
    m.status = "FINISHED";
    m.amount = d.amount;
    m.winner = d.winner;
    m.gameTypeTable = d.gameTypeTable;
    m.players = d.players;
    return m;
}

class MatchResultPageTest : public PageFixture {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, so the page is built at the size its golden was made for.
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        RegisterMatchResultPage();
        engine::Paths::SetPersistentDataPath(data.Path());
        resulttest::StoreSettings();
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        // Matches the local player's id in the shared match data, which is how the page finds its
        // own side.
        user->UserId = "me";
        Tavrin::Network::Auth::Authenticator::SetUser(user);
        shown = MatchResultDialog::OnMatchResultShown.Subscribe([this] { ++shownCount; });
    }
    // The tweens are stopped after the pages are gone, and the socket is reset so that its last
    // finished match does not reach the next test.
    void TearDown() override {
        MatchResultDialog::OnMatchResultShown.Unsubscribe(shown);
        for (auto* p : ui::UIController::Dialogs()) {
            engine::Object::Destroy(p->GetGameObject());
        }
        Frame();
        engine::Tweens::KillAll();
        MorvixSocket::ResetInstance();
        Tavrin::Network::Auth::Authenticator::Reset();
        Kavo::EventManager::Simulation::Clear();
        engine::Paths::Reset();
        PageFixture::TearDown();
    }
    // The page over the socket's last finished match (none for none).
    MatchResultDialog* Open(const std::optional<MatchResultData>& match) {
        // Without a match the socket is left as it is, so a caller that wants no result must start
        // from a fresh socket.
        if (match) {
            MorvixSocket::Instance().match->LastFinishedMatch = Finished(*match);
        }
        auto* page = Load<MatchResultDialog>("MatchResult");
        EXPECT_TRUE(page);
        if (page) {
            ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
            // A zero-length frame starts the page without using up any of its timeline, so RunTo
            // counts from the true beginning.
            Frame(0);
        }
        return page;
    }
    // The rows on screen, as their texts.
    static std::vector<std::string> Shown(const std::vector<MatchResultXpRowView*>& rows) {
        std::vector<std::string> out;
        for (auto* r : rows) {
            if (r->GetGameObject()->ActiveSelf()) {
                out.push_back(r->rowText->GetText());
            }
        }
        return out;
    }
    // Frames of 1/60 s up to `t` seconds after the page started.
    void RunTo(double t) {
        // Times are absolute: RunTo(0.40) after RunTo(0.10) runs only the 18 frames between them.
        // The tolerance keeps rounding in the sum of sixtieths from adding an extra frame.
        while (elapsed + 1e-9 < t) {
            Frame(1.0 / 60.0);
            elapsed += 1.0 / 60.0;
        }
    }
    void Expect(const char* name) {
        enginetest::ExpectMatchesGolden(*renderer,
                                        std::string(POOL_SOURCE_DIR "/tests/lobby/matchresult/golden/") + name, 8, 60);
    }

    foundation::testing::TempFolder data;
    engine::HandlerId shown = 0;
    int shownCount = 0;
    double elapsed = 0;
};

const std::string Win10 = "برد  <color=#4CAF50><b>+10 XP</b></color>";
const std::string Pot5 = "✓ سه توپ پشت سر هم  <color=#4CAF50><b>+5 XP</b></color>";
// This objective has no title of its own in the stored settings, so its row shows the bare "1".
const std::string Bank0 = "✗ 1  <color=#D32F2F><b>+0 XP</b></color>";
const std::string Total15 = "مجموع  <color=#4CAF50><b>+15 XP</b></color>";

TEST_F(MatchResultPageTest, RowsAppearOneAfterAnotherAndCountUpThenTheTasksFollow) {
    MatchResultDialog* page = Open(resulttest::Win());
    ASSERT_TRUE(page);
    EXPECT_EQ(shownCount, 1);
    MatchResultView* view = page->view.Get();
    ASSERT_EQ(view->XpRows().size(), 4u);
    RunTo(0.10);
    EXPECT_TRUE(Shown(view->XpRows()).empty());
    RunTo(0.40);
    // Half way through the first count-up.
    ASSERT_EQ(Shown(view->XpRows()).size(), 1u);
    // The row is already visible but its amount is still counting, so its text must differ from
    // the final one.
    EXPECT_NE(Shown(view->XpRows())[0], Win10);
    RunTo(0.70);
    EXPECT_EQ(Shown(view->XpRows()), std::vector<std::string>{Win10});
    RunTo(1.45);
    EXPECT_EQ(Shown(view->XpRows()), (std::vector<std::string>{Win10, Pot5, Bank0}));
    RunTo(1.60);
    // The total row comes in at +0 and counts up to 10 + 5 + 0 = 15 by the check at 2.70 s.
    EXPECT_EQ(Shown(view->XpRows()).back(), "مجموع  <color=#4CAF50><b>+0 XP</b></color>");
    EXPECT_TRUE(Shown(view->TaskRows()).empty()) << "the task rows wait for the main section";
    RunTo(2.70);
    EXPECT_EQ(Shown(view->XpRows()), (std::vector<std::string>{Win10, Pot5, Bank0, Total15}));
    EXPECT_TRUE(view->xpAnimator->IsFinished());
    RunTo(5.0);
    EXPECT_EQ(Shown(view->TaskRows()),
              (std::vector<std::string>{"سه بازی انجام دهید  <color=#FF9800><b>+10 XP</b></color>",
                                        "مجموع  <color=#4CAF50><b>+10 XP</b></color>"}));
    EXPECT_TRUE(view->claimMissionsButton->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(view->youWinTitle->ActiveSelf());
    EXPECT_FALSE(view->youLostTitle->ActiveSelf());
    EXPECT_EQ(view->prizeAmountText->GetText(), "180");
    Expect("result_win.png");
}

TEST_F(MatchResultPageTest, SkipShowsEveryFinalAmountAtOnce) {
    MatchResultDialog* page = Open(resulttest::Win());
    ASSERT_TRUE(page);
    // At 0.8 s the first row is complete and the later ones are not. No frame runs after the skip,
    // so the final texts have to be there as soon as it returns.
    RunTo(0.8);
    page->SkipXpAnimation();
    EXPECT_EQ(Shown(page->view->XpRows()), (std::vector<std::string>{Win10, Pot5, Bank0, Total15}));
    EXPECT_TRUE(page->view->xpAnimator->IsFinished());
}

TEST_F(MatchResultPageTest, ALossOrADrawShowsTheLostTitleGreysMeAndHidesThePrize) {
    // Player 1 is the local one, so winner 2 is a loss; no winner at all is a draw, which the page
    // shows in the same way.
    for (std::optional<int> winner : {std::optional<int>(2), std::optional<int>()}) {
        MatchResultData d = resulttest::Win();
        d.winner = winner;
        MatchResultDialog* page = Open(d);
        ASSERT_TRUE(page);
        MatchResultView* view = page->view.Get();
        EXPECT_TRUE(view->youLostTitle->ActiveSelf());
        EXPECT_FALSE(view->youWinTitle->ActiveSelf());
        EXPECT_FALSE(view->prizeContainer->ActiveSelf());
        ASSERT_TRUE(view->myAvatarImage->material);
        EXPECT_TRUE(view->myAvatarImage->material->greyscale);
        EXPECT_TRUE(view->backgroundImage->material && view->backgroundImage->material->greyscale);
        // Only the local player's avatar and the background turn grey. The opponent keeps the
        // default look, with no material set.
        EXPECT_FALSE(view->opponentAvatarImage->material);
        engine::Object::Destroy(page->GetGameObject());
        Frame();
    }
}

TEST_F(MatchResultPageTest, APageWithoutAResultClosesAndIsNotReportedAsShown) {
    MatchResultData stranger = resulttest::Win();
    stranger.players.pop_back(); // no opponent
    for (const auto& match : {std::optional<MatchResultData>(), std::optional<MatchResultData>(stranger)}) {
        // Drops the match set in the round before; otherwise the case without a match would not be
        // certain to start empty.
        MorvixSocket::ResetInstance();
        engine::Ref<MatchResultDialog> page(Open(match));
        // Gives the page up to one second of engine time to close itself and stops as soon as the
        // Ref turns false.
        for (int i = 0; i < 10 && page; ++i) {
            Frame(0.1);
        }
        EXPECT_FALSE(page);
    }
    EXPECT_EQ(shownCount, 0);
}

} // namespace
