/*
 * Sends reports from the page to a test server and compares what the server recorded with the
 * toggles that were set. A test signs in the target first and the reporter second, because the
 * report goes out under the account signed in last. It then opens the page, presses submit and
 * waits for the OK popup through OkText before it calls Reports; the popup follows the server's
 * answer, so the record is settled by then.
 */
#include "tests/lobby/profile/ProfileServerFixture.h"

#include "engine/ui/Selectable.h"
#include "foundation/errors/UIHelper.h"
#include "lobby/report/ReportUserDialog.h"
#include "lobby/report/ReportUserView.h"

namespace {

using namespace profiletest;

// Reports sent to the stand-in and read back as the server recorded them.
class ReportUserServerTest : public ProfileServerFixture {
protected:
    void SetUp() override {
        ProfileServerFixture::SetUp();
        lobby::RegisterReportUserPage();
        std::string out;
        Server().Http("POST", "/__test/profile/reports", "", &out);
    }
    // Gives null when the page does not come to the top, so callers assert the result before they
    // use it.
    lobby::ReportUserDialog* Open(const std::string& userId, const std::string& matchId) {
        Sorvel::UI::UIHelper::ShowReportUserDialog(userId, matchId);
        return WaitForTop<lobby::ReportUserDialog>();
    }
    // Asks the server anew on each call, so a result kept in a variable does not show later
    // reports.
    nlohmann::json Reports() {
        std::string out;
        Server().Http("GET", "/__test/profile/reports", "", &out);
        return nlohmann::json::parse(out)["reports"];
    }
    // Waits for the popup, then joins its texts, title first, with " | " between them. "(none)"
    // makes a missing popup readable in the failed comparison.
    std::string OkText() {
        auto* ok = WaitForTop<ui::Example::OkPopup>();
        return ok ? Texts(ok) : "(none)";
    }
};

TEST_F(ReportUserServerTest, TheReportReachesTheServerWithItsIssuesInOrderAndThePageClosesAfterTheThanks) {
    const std::string target = SignIn("Babak");
    const std::string reporter = SignIn("Arya");
    auto* page = Open(target, "m-77");
    ASSERT_TRUE(page);
    // Switched on in the reverse of the order expected in the body: voice chat, play, name here,
    // but name, play, voice chat in "issues".
    page->view->reportVoiceChatToggle->SetIsOn(true);
    page->view->reportPlayToggle->SetIsOn(true);
    page->view->reportNameToggle->SetIsOn(true);
    page->view->submitButton->Press();
    EXPECT_EQ(OkText(), "گزارش کاربر | گزارش شما با موفقیت ارسال شد.");
    const nlohmann::json reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["reporter"], reporter);
    EXPECT_EQ(reports[0]["target"], target);
    // The body is compared as text, so the order of the keys and the lack of spaces count too.
    EXPECT_EQ(reports[0]["body"], R"({"matchId":"m-77","issues":["REPORT_NAME","REPORT_PLAY","REPORT_VOICECHAT"]})");
    EXPECT_EQ(ServerUser(target)["stats"]["reportCountAsReported"], 1);

    // Whatever closes the thanks closes the report page.
    auto* ok = dynamic_cast<ui::Example::OkPopup*>(ui::UIController::CurrentWindow());
    ASSERT_TRUE(ok);
    // Leaves the popup by the escape path instead of its button, to show that the page does not
    // depend on the button.
    ok->OnEscape();
    // The current window is null only when the report page has gone as well as the popup.
    ASSERT_TRUE(RunUntil([&] { return ui::UIController::CurrentWindow() == nullptr; }));
}

TEST_F(ReportUserServerTest, AReportWithoutAMatchStillGoesWithANullMatchId) {
    const std::string target = SignIn("Babak");
    SignIn("Arya");
    auto* page = Open(target, "");
    ASSERT_TRUE(page);
    page->view->reportPlayToggle->SetIsOn(true);
    page->view->submitButton->Press();
    EXPECT_EQ(OkText(), "گزارش کاربر | گزارش شما با موفقیت ارسال شد.");
    ASSERT_EQ(Reports().size(), 1u);
    // The key stays in the body with null as its value; it is neither left out nor sent as "".
    EXPECT_EQ(Reports()[0]["body"], R"({"matchId":null,"issues":["REPORT_PLAY"]})");
}

TEST_F(ReportUserServerTest, ARefusedReportShowsItsCodesMessageAndTheTogglesStay) {
    const std::string target = SignIn("Babak");
    SignIn("Arya");
    // The answer has HTTP status 200 and carries its failure in the body's code, so the page has
    // to read the body to see the refusal. It is given once.
    Server().Script({{"method", "POST"},
                     {"path", "/v1/api/app/user/" + target + "/report"},
                     {"times", 1},
                     {"status", 200},
                     {"body",
                      {{"date", ""},
                       {"code", 107},
                       {"status", "USER_DOES_NOT_EXIST"},
                       {"message", "gone"},
                       {"error", {"err_auth_userNotFound"}}}}});
    auto* page = Open(target, "m-1");
    ASSERT_TRUE(page);
    page->view->reportNameToggle->SetIsOn(true);
    page->view->submitButton->Press();
    // The popup shows the app's own text for the failure, not the "gone" that the server sent.
    EXPECT_EQ(OkText(), "گزارش کاربر | کاربر یافت نشد.");
    // The scripted answer took the place of the real route, so nothing was recorded.
    EXPECT_TRUE(Reports().empty());
    // The page is still open behind the popup after a refusal, so its view can be read here.
    EXPECT_TRUE(page->view->reportNameToggle->IsOn());
    EXPECT_FALSE(page->IsSubmitting());
}

} // namespace
