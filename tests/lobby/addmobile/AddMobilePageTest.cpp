// The add-mobile page from the shipped template against the stand-in server: a guest links a number with the code
// from the server's log; a number another account holds is refused with its own text.
#include "tests/lobby/signin/SignInFixture.h"

namespace signintest {
namespace {

using lobby::AddMobileToProfileDialog;

// Compared in full with the page's error line, so any change to the wording on the page has to be
// made here too.
const std::string kTaken =
    "این شماره قبلاً ثبت شده است و نمیتوان آن را به این حساب افزود. لطفاً شماره دیگری وارد کنید.";

class AddMobilePageTest : public SignInFixture {
protected:
    // Waits for both the reply and a signed-in user. The flag matters on a second call, when the
    // user from the first may still be set and would end the wait at once.
    void Guest() {
        bool done = false;
        Api::APIHandler::SignupAsGuest("Guest", [&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done && Auth::Authenticator::User(); }));
    }
    // An account that holds `mobile`, made through the REST layer.
    void Taken(const std::string& mobile) {
        // A number is linked to the account that is signed in, so one has to exist first. This
        // account stays signed in afterwards, and a test that needs another player calls Guest
        // again.
        Guest();
        bool asked = false, added = false;
        Api::APIHandler::AddMobileToProfile("Owner", mobile, [&](const auto&) { asked = true; });
        // The code is read only after the request was answered, because the server has none for
        // this number before that.
        ASSERT_TRUE(RunUntil([&] { return asked; }));
        Api::APIHandler::VerifyAddMobileToProfile(Server().LatestOtp(mobile), [&](const auto& r) {
            // Any other code leaves the flag false, so a failed link stops here in the set-up and
            // does not surface later as a missing refusal.
            added = r.code == 200;
        });
        ASSERT_TRUE(RunUntil([&] { return added; }));
    }
};

TEST_F(AddMobilePageTest, AGuestLinksANumberAndThePageCloses) {
    Guest();
    // Kept to show that linking upgrades the guest's own account and does not move the player to a
    // new one.
    const std::string id = Auth::Authenticator::User()->UserId.value_or("");
    ASSERT_TRUE(Open<AddMobileToProfileDialog>("AddMobileToProfile"));
    StartMobile();
    EXPECT_NE(View().infoText->GetText().find("افزودن شماره موبایل"), std::string::npos);
    const std::string mobile = "09131234567";
    Type(mobile);
    Tap(View().requestOtpButton.Get());
    ASSERT_TRUE(Settled());
    // The page's error text is added to the failure, since a refused number is the likely reason
    // for not reaching the code phase.
    ASSERT_TRUE(page->IsOtpPhase()) << Error();
    Type(CodeFromLog("addmobile", mobile));
    Tap(View().verifyOtpButton.Get());
    // The handle turns false once the page is gone, so this waits for the close and must come
    // before the user is read.
    ASSERT_TRUE(RunUntil([&] { return !page; }));
    auto user = Auth::Authenticator::User();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->UserId.value_or(""), id) << "the same account";
    EXPECT_FALSE(user->IsGuest());
    EXPECT_EQ(user->PhoneNumber.value_or(""), mobile);
}

TEST_F(AddMobilePageTest, ANumberAnotherAccountHoldsIsRefusedWithTheTakenText) {
    const std::string mobile = "09137654321";
    Taken(mobile);
    Guest(); // a second guest tries the same number
    ASSERT_TRUE(Open<AddMobileToProfileDialog>("AddMobileToProfile"));
    StartMobile();
    Type(mobile);
    Tap(View().requestOtpButton.Get());
    // Waits for the request to finish. Checked earlier, the error line would still be empty.
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Error(), kTaken);
    EXPECT_FALSE(page->IsOtpPhase());
    // The number is typed anew before the button takes a tap again.
    EXPECT_EQ(Pad().GetCurrentInput(), "");
    // The refusal clears the input and switches the button off, so the same number cannot be sent
    // again by tapping on.
    EXPECT_FALSE(View().requestOtpButton->Interactable());
    // Differs from the refused number in its last digit only, and a full number is enough to bring
    // the button back.
    Type("09137654322");
    EXPECT_TRUE(View().requestOtpButton->Interactable());
}

TEST(AddMobileErrorCodeTest, TheCodeIsFoundInsideAnyEntryIgnoringCase) {
    using Reply = Kavo::Core::Response<void>;
    // The search is for a part of an entry, not for an equal one:
    // "x.err_auth_mobileNotAvailable.y" matches. An empty code is a case of its own because it is
    // contained in every string, yet must not count as found.
    struct Case {
        const char* what;
        std::optional<std::vector<std::string>> errors;
        std::string code;
        bool found;
    } cases[] = {
        {"no list", std::nullopt, "err_auth_mobileNotAvailable", false},
        {"empty code", std::vector<std::string>{"err_auth_mobileNotAvailable"}, "", false},
        {"exact", std::vector<std::string>{"err_auth_mobileNotAvailable"}, "err_auth_mobileNotAvailable", true},
        {"capitals", std::vector<std::string>{"ERR_AUTH_MOBILENOTAVAILABLE"}, "err_auth_mobileNotAvailable", true},
        {"longer code", std::vector<std::string>{"", "x.err_auth_mobileNotAvailable.y"}, "err_auth_mobileNotAvailable",
         true},
        {"other codes", std::vector<std::string>{"", "err_auth_invalidMobile"}, "err_auth_mobileNotAvailable", false},
    };
    for (const Case& c : cases) {
        Reply r;
        // Only the error list is filled in, so the result cannot come from the reply's code or
        // message.
        r.error = c.errors;
        EXPECT_EQ(AddMobileToProfileDialog::HasErrorCode(&r, c.code), c.found) << c.what;
    }
    // A missing reply counts as one without the code and is not dereferenced.
    EXPECT_FALSE(AddMobileToProfileDialog::HasErrorCode(nullptr, "x"));
}

// A fixture of its own, so that only the image test runs at this size. The size is set before the
// base set-up, which comes last.
class AddMobileGoldenTest : public AddMobilePageTest {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        AddMobilePageTest::SetUp();
    }
};

TEST_F(AddMobileGoldenTest, ChoiceAndATakenNumber) {
    const std::string mobile = "09137654321";
    Taken(mobile);
    Guest();
    ASSERT_TRUE(Open<AddMobileToProfileDialog>("AddMobileToProfile"));
    // Replaces the name on the page with a fixed one, so the image does not depend on the account.
    View().playerName->SetText("EpicKnight7");
    ExpectGolden("addmobile/golden/addmobile_choice.png");
    StartMobile();
    Type(mobile);
    Tap(View().requestOtpButton.Get());
    ASSERT_TRUE(Settled());
    // Part of a number typed after the refusal, so the second image shows the page with an
    // unfinished entry and not with the emptied one.
    Type("0913");
    ExpectGolden("addmobile/golden/addmobile_taken.png");
}

} // namespace
} // namespace signintest
