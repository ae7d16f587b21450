/*
 * Works the report page through its own toggles and submit button, then checks the chosen reasons,
 * the popup, the log and the submitting flag. Open comes first in a test: it shows the page
 * through UIHelper, runs frames and keeps the current window in page, which View and the test
 * bodies then dereference. As no request can succeed here, the log tells whether one was tried,
 * and a refused submit is told apart by its popup or log line.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/errors/UIHelper.h"
#include "lobby/report/ReportUserDialog.h"
#include "lobby/report/ReportUserView.h"
#include "tests/engine/render/support/GoldenImage.h"

using namespace pagetest;

namespace {

// The report page from the shipped catalogue, drawn offscreen at 1280 x 720, without a server: a report that goes
// out gets the REST core's "not initialised" failure.
class ReportUserPageTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        lobby::RegisterReportUserPage();
    }
    void TearDown() override {
        // page is still null when a test never called Open or another window was on top, so there
        // is nothing to destroy then.
        if (page) {
            engine::Object::Destroy(page->GetGameObject());
            Frame();
        }
        PageFixture::TearDown();
    }
    // The page is handed over through the member because ASSERT_TRUE can stand only in a function
    // that returns void. The second of frames runs before CurrentWindow is read.
    void Open(const std::string& userId, const std::string& matchId) {
        Sorvel::UI::UIHelper::ShowReportUserDialog(userId, matchId);
        Run(1.0);
        page = dynamic_cast<lobby::ReportUserDialog*>(ui::UIController::CurrentWindow());
        ASSERT_TRUE(page);
    }
    lobby::ReportUserView& View() { return *page->view; }
    // The message of the OK popup on top, or "" when there is none.
    std::string PopupText() {
        // The cast gives null both for another kind of window and for no window, so either reads
        // as "".
        auto* ok = dynamic_cast<ui::Example::OkPopup*>(ui::UIController::CurrentWindow());
        return ok && ok->messageText ? ui::Example::UIExtension::GetText(ok->messageText.Get()) : "";
    }
    lobby::ReportUserDialog* page = nullptr;
};

TEST_F(ReportUserPageTest, TogglesStartOffAndTheReasonsGoInTheirOrderMatchingTheGolden) {
    Open("u-7", "m-1");
    EXPECT_EQ(page->TargetUserId(), "u-7");
    EXPECT_EQ(page->MatchId(), "m-1");
    for (auto* t : {View().reportNameToggle.Get(), View().reportPlayToggle.Get(), View().reportVoiceChatToggle.Get()}) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->IsOn());
    }
    // Voice chat goes on before the name, yet the name is expected first: the list follows a fixed
    // order, not the order of the taps.
    View().reportVoiceChatToggle->SetIsOn(true);
    View().reportNameToggle->SetIsOn(true);
    EXPECT_EQ(page->SelectedReasons(), (std::vector<std::string>{"REPORT_NAME", "REPORT_VOICECHAT"}));
    View().reportPlayToggle->SetIsOn(true);
    EXPECT_EQ(page->SelectedReasons(), (std::vector<std::string>{"REPORT_NAME", "REPORT_PLAY", "REPORT_VOICECHAT"}));
    // Play goes off again, so the picture holds two toggles on and one off.
    View().reportPlayToggle->SetIsOn(false);
    Run(0.2);
    enginetest::ExpectMatchesGolden(*renderer,
                                    std::string(POOL_SOURCE_DIR "/tests/lobby/report/golden/report_user.png"), 8, 60);
}

TEST_F(ReportUserPageTest, NoReasonAsksForOneAndSendsNothing) {
    Open("u-7", "");
    // The empty string given to Open comes back as no value at all, not as an optional holding "".
    EXPECT_EQ(page->MatchId(), std::nullopt) << "no match known: none";
    View().submitButton->Press();
    Run(1.0);
    EXPECT_FALSE(page->IsSubmitting());
    EXPECT_EQ(PopupText(), "لطفاً حداقل یک دلیل را انتخاب کنید.");
    // A request that went out would have logged this line, so its absence shows that the submit
    // stopped before the REST core.
    EXPECT_FALSE(log->Contains("You must initialize KavoNetwork first")) << "no request";
}

TEST_F(ReportUserPageTest, WithoutConfigureTheSubmitOnlyLogs) {
    Open("", "");
    // With a reason chosen, the missing user id is what stops the submit, not the check for
    // reasons.
    View().reportPlayToggle->SetIsOn(true);
    View().submitButton->Press();
    Run(0.5);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                              "[ReportUserDialog] Target user id is not set. Did you call Configure()?"));
    EXPECT_FALSE(page->IsSubmitting());
    EXPECT_EQ(ui::UIController::CurrentWindow(), page) << "no popup";
}

TEST_F(ReportUserPageTest, AFailedReportShowsTheErrorAndKeepsTheToggles) {
    Open("u-7", "m-1");
    View().reportPlayToggle->SetIsOn(true);
    View().submitButton->Press();
    // Read before any frame runs: the flag is already up when Press returns, and that is what
    // turns the second tap away.
    EXPECT_TRUE(page->IsSubmitting());
    View().submitButton->Press(); // a second tap while the first is on its way
    Run(1.0);
    EXPECT_FALSE(page->IsSubmitting());
    // Each request would fail with an error line of its own, so two requests would give two lines.
    EXPECT_EQ(log->Texts(engine::LogLevel::Error).size(), 1u) << "one request only";
    EXPECT_FALSE(PopupText().empty());
    EXPECT_TRUE(View().reportPlayToggle->IsOn()) << "the player can send again";
}

} // namespace
