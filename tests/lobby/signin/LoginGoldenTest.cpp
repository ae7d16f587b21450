// The sign-in page drawn at 1280 x 720: the choice of ways in, and the code phase with its pad.
#include "SignInFixture.h"

namespace signintest {
namespace {

class LoginGoldenTest : public SignInFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        SignInFixture::SetUp();
    }
};

TEST_F(LoginGoldenTest, ChoiceAndCodePhase) {
    ASSERT_TRUE(Open<lobby::LoginDialog>("Login"));
    View().playerName->SetText("DarkNinja42"); // the generated name differs each run
    ExpectGolden("signin/golden/login_choice.png");
    RequestCode("09121234567");
    Type("12");
    page->StartOtpTimer(); // counted from here on the fixed frames alone
    ExpectGolden("signin/golden/login_code.png");
}

} // namespace
} // namespace signintest
