// The sign-in page from the shipped template against the stand-in server: guest, mobile number and code (read
// from the server's log), wrong and short codes, the timer, resend, change number and close.
#include "SignInFixture.h"

#include "engine/core/Log.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/dialogs/UIExtension.h"

namespace signintest {
namespace {

const std::string kBadNumber = "لطفاً شماره را درست وارد کنید.";
const std::string kTooShort = "لطفاً کد کامل را وارد کنید.";

// Opens the sign-in page before each test. page empties when the window is destroyed, so a test
// reads what it needs from the view before a sign-in closes it.
class LoginPageTest : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        Open<lobby::LoginDialog>("Login");
        ASSERT_TRUE(page);
    }
    // Waits for both conditions, as the user can be known some frames before the page has gone.
    bool SignedInAndClosed() {
        return RunUntil([&] { return Auth::Authenticator::User() && !page; });
    }
    // Gives four digits sure to be wrong: "1111" turns into "2222", and all other codes into
    // "1111".
    std::string OtherThan(const std::string& code) { return code == "1111" ? "2222" : "1111"; }
};

TEST_F(LoginPageTest, AGuestSignsUpWithTheCardsNameAndThePageCloses) {
    // Read before the tap, because the view goes away with the page.
    const std::string name = View().PlayerNameText();
    // Two capitalised words and a number from 1 to 999 without a leading zero; DarkNinja42 would
    // fit.
    EXPECT_TRUE(std::regex_match(name, std::regex("[A-Z][a-z]+[A-Z][a-z]+[1-9][0-9]{0,2}"))) << name;
    Tap(View().guestLoginButton.Get());
    ASSERT_TRUE(SignedInAndClosed());
    EXPECT_EQ(Auth::Authenticator::User()->DisplayName.value_or(""), name);
    EXPECT_TRUE(Auth::Authenticator::User()->IsGuest());
}

TEST_F(LoginPageTest, TheRequestButtonTakesOnlyElevenDigitsBeginningWith09) {
    StartMobile();
    EXPECT_FALSE(View().mainButtonsPanel->ActiveSelf());
    ASSERT_TRUE(Pad().GetGameObject()->ActiveSelf());
    // What is typed, whether the request button may be used, and what the display shows. Ten
    // digits are too few; twelve are cut to eleven and stay usable; eleven with the wrong
    // beginning are shown but not accepted.
    struct Case {
        const char* typed;
        bool usable;
        const char* shown;
    } cases[] = {{"0912345678", false, "0912345678"},
                 {"09123456789", true, "09123456789"},
                 {"091234567890", true, "09123456789"}, // the twelfth digit is ignored
                 {"19123456789", false, "19123456789"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Without this the digits would be added to those of the case before.
        Pad().Clear();
        Type(c.typed);
        EXPECT_EQ(Interactable(View().requestOtpButton), c.usable);
        EXPECT_EQ(View().phoneDisplayText->GetText(), c.shown);
    }
    // Confirmed from the pad itself, a number not beginning with 09 is refused and the input emptied.
    Pad().Confirm();
    // The loop left its last number, the one beginning with 19, on the pad. Confirm does not go
    // through the disabled request button, so the number has to be checked a second time on this
    // path.
    EXPECT_EQ(Error(), kBadNumber);
    EXPECT_EQ(Pad().GetCurrentInput(), "");
    EXPECT_FALSE(Interactable(View().requestOtpButton));
    EXPECT_FALSE(page->IsOtpPhase());
    EXPECT_TRUE(Server().Requests().empty()) << "nothing sent";
}

TEST_F(LoginPageTest, MobileSignInTakesTheCodeFromTheServerLogAfterWrongShortAndEmptyCodes) {
    // Begins before the code is requested, so the scan at the end covers all steps of the sign-in.
    engine::LogCapture clientLog;
    const std::string mobile = "09121234567";
    RequestCode(mobile);
    EXPECT_EQ(View().phoneDisplayText->GetText(), mobile);
    EXPECT_NE(View().infoText->GetText().find("تأیید شماره"), std::string::npos);
    EXPECT_EQ(View().timerText->GetText(), "اعتبار کد در 180 ثانیه");
    EXPECT_TRUE(View().changePhoneNumberButton->GetGameObject()->ActiveSelf());
    const std::string code = CodeFromLog("signin", mobile);
    ASSERT_EQ(code.size(), 4u) << "the pad takes four digits";

    // Four digits are enough to enable the button; whether they are right is for the server to
    // say.
    Type(OtherThan(code));
    EXPECT_TRUE(Interactable(View().verifyOtpButton));
    Tap(View().verifyOtpButton.Get());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Error(), "Invalid code");
    // A refused code is wiped from the pad, and with no digits left the verify button is off
    // again.
    EXPECT_EQ(Pad().GetCurrentInput(), "");
    EXPECT_FALSE(View().verifyOtpButton->Interactable());

    for (const char* typed : {"12", ""}) { // an empty confirm no longer ends the flow
        SCOPED_TRACE(typed);
        // Emptied in each round, so the message found afterwards must come from this confirm and
        // not from the one before.
        View().errorText->SetText("");
        Type(typed);
        Pad().Confirm();
        EXPECT_EQ(Error(), kTooShort);
        EXPECT_TRUE(page->IsOtpPhase());
        // The flow goes on waiting after a short code, which lets the right code below finish the
        // same sign-in.
        EXPECT_TRUE(page->MobileFlowRunning());
    }

    Type(code);
    // The display holds the code alone, so nothing of the short tries is left in front of it.
    EXPECT_EQ(View().otpDisplayText->GetText(), code);
    Tap(View().verifyOtpButton.Get());
    ASSERT_TRUE(SignedInAndClosed());
    EXPECT_EQ(Auth::Authenticator::User()->PhoneNumber.value_or(""), mobile);
    for (const engine::LogLine& line : clientLog.Lines()) {
        // Looks at lines that speak of the code, as the same four digits could turn up by chance
        // elsewhere.
        if (line.text.find("otp") != std::string::npos || line.text.find("OTP") != std::string::npos) {
            // The digits must stand alone: for the code 4821, "otp=4821" matches but "148210" does
            // not.
            EXPECT_FALSE(std::regex_search(line.text, std::regex("(^|[^0-9])" + code + "([^0-9]|$)")))
                << "the client logged the code: " << line.text;
        }
    }
}

TEST_F(LoginPageTest, TheCodeExpiresAfter180SecondsAndAResendStartsAgainWithANewCode) {
    const std::string mobile = "09351112233";
    RequestCode(mobile);
    const std::string first = CodeFromLog("signin", mobile);
    EXPECT_FALSE(Interactable(View().resendCodeButton));
    // 179 frames of one second each leave 180 - 179 = 1 second, the last moment at which a resend
    // is still refused.
    Frames(179, 1.0);
    EXPECT_EQ(View().timerText->GetText(), "اعتبار کد در 1 ثانیه");
    EXPECT_FALSE(Interactable(View().resendCodeButton));
    // The 180th second brings the count to 0; the label changes and the resend button comes on in
    // the same frame.
    Frames(1, 1.0);
    EXPECT_EQ(View().timerText->GetText(), "کد منقضی شد");
    ASSERT_TRUE(Interactable(View().resendCodeButton));

    Tap(View().resendCodeButton.Get());
    ASSERT_TRUE(Settled());
    // After a resend the number is shown behind a caption, while after the first request it stands
    // alone.
    EXPECT_EQ(View().phoneDisplayText->GetText(), "شماره: " + mobile);
    EXPECT_EQ(View().timerText->GetText(), "اعتبار کد در 180 ثانیه");
    EXPECT_FALSE(Interactable(View().resendCodeButton));
    // The 1 passes over the code of the first request and picks the one sent by the resend.
    const std::string second = CodeFromLog("signin", mobile, 1);
    ASSERT_EQ(second.size(), 4u);
    // The flow still waiting in its code loop takes the new code.
    Type(second);
    Tap(View().verifyOtpButton.Get());
    ASSERT_TRUE(SignedInAndClosed());
    EXPECT_EQ(Auth::Authenticator::User()->PhoneNumber.value_or(""), mobile);
    (void)first;
}

TEST_F(LoginPageTest, ChangingTheNumberEndsTheCodePhaseAndSignsInWithTheNewNumber) {
    RequestCode("09120000001");
    Tap(View().changePhoneNumberButton.Get());
    EXPECT_FALSE(page->IsOtpPhase());
    // The old number is forgotten, so the next request depends on what is typed from here on.
    EXPECT_EQ(page->CurrentPhoneNumber(), "");
    EXPECT_NE(View().infoText->GetText().find("ورود با موبایل"), std::string::npos);
    // The two buttons change places with the phase: request while a number is typed, verify while
    // a code is.
    EXPECT_TRUE(View().requestOtpButton->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(View().verifyOtpButton->GetGameObject()->ActiveSelf());
    const std::string second = "09120000002";
    Type(second);
    Tap(View().requestOtpButton.Get());
    ASSERT_TRUE(Settled());
    // The code is looked up by the new number, so the one sent to the first number cannot be
    // picked by mistake.
    Type(CodeFromLog("signin", second));
    Tap(View().verifyOtpButton.Get());
    ASSERT_TRUE(SignedInAndClosed());
    EXPECT_EQ(Auth::Authenticator::User()->PhoneNumber.value_or(""), second);
}

TEST_F(LoginPageTest, ClosingTheMobilePanelEndsTheFlowInEitherPhase) {
    // Closes first while a number is typed, then in the code phase. Both rounds use the same page,
    // so the first close must leave it able to start the flow again.
    for (bool codePhase : {false, true}) {
        SCOPED_TRACE(codePhase);
        if (codePhase) {
            RequestCode("09127654321");
        } else {
            StartMobile();
            // Four digits are refused, which leaves a message on the page; the empty error below
            // then shows that closing clears it.
            Type("0912");
            Pad().Confirm();
            ASSERT_EQ(Error(), kBadNumber);
        }
        Tap(View().mobileCloseButton.Get());
        EXPECT_TRUE(View().mainButtonsPanel->ActiveSelf());
        EXPECT_FALSE(Pad().GetGameObject()->ActiveSelf());
        EXPECT_EQ(Error(), "");
        EXPECT_FALSE(page->MobileFlowRunning());
        // 200 seconds is longer than the 180 a code lasts, so a timer still running would have
        // written the expiry text.
        Frames(200, 1.0);
        EXPECT_NE(View().timerText->GetText(), "کد منقضی شد") << "the timer stopped";
    }
    EXPECT_EQ(Auth::Authenticator::User(), nullptr);
}

} // namespace
} // namespace signintest

namespace signintest {
namespace {

using Zolt::UI::Controller::Example::GetNamePopup;

// Opens the sign-in page as the fixture above does and adds the way through the name popup.
class LoginPageMoreTest : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        Open<lobby::LoginDialog>("Login");
        ASSERT_TRUE(page);
    }
    // Opens the name popup, waits until it is on top, types and saves. It does not check whether
    // the name was taken: a refusal brings up an OkPopup, which the caller looks for. The frames
    // let the popup settle before the typing and let the result show after the save.
    void Rename(const std::string& typed) {
        page->OnEditAvatarClicked();
        ASSERT_TRUE(RunUntil([&] { return dynamic_cast<GetNamePopup*>(ui::UIController::CurrentWindow()); }));
        Frames(20);
        auto* popup = dynamic_cast<GetNamePopup*>(ui::UIController::CurrentWindow());
        popup->nameInput->SetText(typed);
        popup->SaveButtonClicked();
        Frames(40);
    }
};

TEST_F(LoginPageMoreTest, ARenameShorterThanThreeLettersIsRefusedAndAGoodOneGoesOnTheCard) {
    const std::string before = View().PlayerNameText();
    // Three blanks are refused like two letters, so the length alone does not make a name.
    for (const char* bad : {"ab", "   "}) {
        SCOPED_TRACE(bad);
        Rename(bad);
        ASSERT_TRUE(RunUntil([&] { return CurrentName() == "OkPopup"; }));
        EXPECT_EQ(View().PlayerNameText(), before);
        // The refusal must be closed before the next round, or CurrentName could find this popup
        // instead of a new one.
        ui::UIController::CurrentWindow()->Close();
        Frames(40);
    }
    Rename("سارا");
    EXPECT_EQ(View().PlayerNameText(), "سارا");
    // The label and the model must agree, since the card only shows the name and the model holds
    // it.
    EXPECT_EQ(dynamic_cast<lobby::LoginDialog*>(page.Get())->model->playerName, "سارا");
    EXPECT_TRUE(Server().Requests().empty()) << "nothing is sent until the next sign-up or code request";
}

TEST_F(LoginPageMoreTest, TheOfflineButtonTakesTheSharedRoad) {
    Tap(View().offlineButton.Get());
    int roads = 0;
    // Set after SetUp has opened the page, so the button has to look the road up when it is
    // tapped, not when the page is built.
    lobby::MobileCodeDialog::OfflineMatchRoad = [&]() -> engine::Task<void> {
        ++roads;
        return engine::CompletedTask();
    };
    Tap(View().offlineButton.Get());
    // The tap made before the road was set is not made up for later: two taps, one count.
    EXPECT_EQ(roads, 1);
}

TEST_F(LoginPageMoreTest, ARefusedGuestSignUpShowsTheErrorPopupAndThePageStays) {
    // One failure with an empty message and an empty error list, so the page has to find the
    // popup's text by itself.
    Server().Script({{"path", "/v1/api/app/auth/signup"}, {"times", 1}, {"status", 500},
                     {"body", nlohmann::json({{"code", 2}, {"message", ""}, {"error", nlohmann::json::array()}}).dump()}});
    Tap(View().guestLoginButton.Get());
    ASSERT_TRUE(RunUntil([&] { return CurrentName() == "OkPopup"; }));
    auto* popup = dynamic_cast<Zolt::UI::Controller::Example::OkPopup*>(ui::UIController::CurrentWindow());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Zolt::UI::Controller::Example::UIExtension::GetText(popup->titleText.Get()), "ورود ناموفق");
    EXPECT_TRUE(page);
    // The loading sign must go after a failure too, or the page that stayed would look busy.
    EXPECT_FALSE(View().loading->ActiveSelf());
    EXPECT_EQ(Auth::Authenticator::User(), nullptr);
}

TEST_F(LoginPageMoreTest, ARefusedCodeRequestShowsTheServersMessageOrTheFallback) {
    // The server's message and the text expected on the page: "busy" is shown as it is, two blanks
    // count as no message and give the fallback.
    struct Case {
        const char* message;
        const char* shown;
    } cases[] = {{"busy", "busy"}, {"  ", "ارسال کد با خطا مواجه شد."}};
    StartMobile();
    for (const Case& c : cases) {
        Server().Script({{"path", "/v1/api/app/auth/signin/mobile"}, {"times", 1}, {"status", 400},
                         {"body", nlohmann::json({{"code", 400}, {"message", c.message}}).dump()}});
        // Typed anew in each round, as the page stays in the number phase after a refusal and can
        // ask again.
        Type("09121112222");
        Tap(View().requestOtpButton.Get());
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Error(), c.shown);
        EXPECT_FALSE(page->IsOtpPhase());
    }
}

TEST_F(LoginPageMoreTest, ClosingWhileTheCodeIsRequestedStillEntersTheCodePhaseWhenItIsSent) {
    StartMobile();
    Type("09124443322");
    Tap(View().requestOtpButton.Get());
    // Tapped before Settled, while the answer is still to come: closing the panel does not call
    // the request back.
    Tap(View().mobileCloseButton.Get());
    EXPECT_TRUE(View().mainButtonsPanel->ActiveSelf());
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(page->IsOtpPhase());
    EXPECT_TRUE(Pad().GetGameObject()->ActiveSelf()) << "the pad is back for the code";
    EXPECT_TRUE(View().mainButtonsPanel->ActiveSelf());
}

TEST_F(LoginPageMoreTest, ARefusedResendKeepsTheExpiredCodePhase) {
    RequestCode("09124443311");
    // Runs the full 180 seconds first, because the resend button is off while the code is valid.
    Frames(180, 1.0);
    ASSERT_TRUE(Interactable(View().resendCodeButton));
    // Scripted after the first code has been sent, so the refusal meets the resend and not the
    // request that began the phase.
    Server().Script({{"path", "/v1/api/app/auth/signin/mobile"}, {"times", 1}, {"status", 400},
                     {"body", nlohmann::json({{"code", 125}, {"message", "wait a minute"}}).dump()}});
    Tap(View().resendCodeButton.Get());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Error(), "wait a minute");
    EXPECT_TRUE(page->IsOtpPhase());
    EXPECT_EQ(View().timerText->GetText(), "کد منقضی شد") << "the timer does not start again";
    // The button stays on after the refusal, so the player can ask for a code again without going
    // back to the number.
    EXPECT_TRUE(Interactable(View().resendCodeButton));
}

} // namespace
} // namespace signintest
