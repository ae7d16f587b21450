// The sign-in page drawn at 1280 x 720: the choice of ways in, and the code phase with its pad.
#include "GoldenImage.h"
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
    void Expect(const char* golden) {
        Frames(40, 1.0 / 30.0);
        const auto diff = enginetest::CompareWithGolden(
            *renderer, std::string(POOL_SOURCE_DIR "/tests/lobby/signin/golden/") + golden, 8, 80);
        ASSERT_TRUE(diff.sameSize) << diff.message;
        EXPECT_LE(diff.pixelsOver, 80) << diff.message << " max delta " << diff.maxChannelDelta;
    }
};

TEST_F(LoginGoldenTest, ChoiceAndCodePhase) {
    ASSERT_TRUE(Open<lobby::LoginDialog>("Login"));
    View().playerName->SetText("DarkNinja42"); // the generated name differs each run
    Expect("login_choice.png");
    RequestCode("09121234567");
    Type("12");
    page->StartOtpTimer(); // counted from here on the fixed frames alone
    Expect("login_code.png");
}

} // namespace
} // namespace signintest
