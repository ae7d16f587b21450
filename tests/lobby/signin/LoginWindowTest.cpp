// The sign-in page in a real window on an X server the test starts, against the stand-in server: the person types
// a name with the keyboard and signs in as a guest, then taps a number and the code from the server's log on the
// digit pad with the mouse. One test: the window and its X server live once per program. Screenshots beside the
// build for a look.
#include "SignInFixture.h"
#include "XScreen.h"
#include "Xvfb.h"

#include "engine/render/WindowRenderer.h"
#include "engine/ui/RectTransform.h"

#include <SDL.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace signintest {
namespace {

class LoginWindowTest : public SignInFixture {
protected:
    void SetUp() override {
        const std::string binary = enginetest::FindXvfb();
        if (binary.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        server = std::make_unique<enginetest::Xvfb>(binary, "1280x720x24");
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        width = 1280;
        height = 720;
        SignInFixture::SetUp();
        engine::WindowRenderer::Options o;
        o.width = 1280;
        o.height = 720;
        o.resizable = false;
        o.software = true;
        frame.reset();
        window = std::make_unique<engine::WindowRenderer>(o);
        ASSERT_TRUE(window->Ok()) << window->Error();
        frame = std::make_unique<engine::MediaFrame>(app, *window);
        frame->present = false;
        x = std::make_unique<enginetest::XScreen>(server->Display());
        ASSERT_TRUE(x->Ok());
        engine::Input::SetPollSdl(true);
        ASSERT_TRUE(Open<lobby::LoginDialog>("Login"));
        Steps(20);
    }
    void TearDown() override {
        engine::Input::SetPollSdl(false);
        SignInFixture::TearDown();
        x.reset();
        window.reset();
        if (server) {
            engine::SdlSystem::Shutdown();
        }
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            app.Step(1.0 / 30);
            window->EndFrame();
        }
    }
    // Frames until `done` or about ten seconds of real time.
    template <class F>
    bool StepUntil(F done) {
        return RunUntil([&] {
            Steps(1);
            return done();
        });
    }
    // A real click, through the X server, on the middle of the page's object at `path`.
    void Click(const std::string& path) {
        engine::Transform* t = page->GetGameObject()->GetTransform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        auto* rect = dynamic_cast<engine::RectTransform*>(t);
        ASSERT_NE(rect, nullptr) << path;
        engine::Vector3 c[4];
        rect->GetWorldCorners(c);
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window->Window(), &wx, &wy);
        x->MoveTo(wx + int((c[0].x + c[2].x) / 2), wy + 720 - int((c[0].y + c[2].y) / 2));
        Steps(2);
        x->Left(true);
        Steps(2);
        x->Left(false);
        Steps(3);
    }
    void ClickDigits(const std::string& digits) {
        for (char d : digits) {
            Click(std::string("Mobile/Digit") + d);
        }
    }
    void Shot(const char* name) {
        Steps(10);
        ASSERT_TRUE(window->SavePng(std::string(POOL_SCREENSHOT_DIR "/") + name));
    }

    std::unique_ptr<enginetest::Xvfb> server;
    std::unique_ptr<engine::WindowRenderer> window;
    std::unique_ptr<enginetest::XScreen> x;
};

TEST_F(LoginWindowTest, AGuestWithANameTypedOnTheKeyboardThenANumberAndCodeTappedOnThePad) {
    Click("Main/Card/Name");
    for (int i = 0; i < 24; ++i) {
        x->Key(XK_BackSpace);
    }
    for (unsigned long k : {XK_s, XK_a, XK_r, XK_a}) {
        x->Key(k);
    }
    x->Key(XK_Return);
    Steps(5);
    ASSERT_EQ(View().PlayerNameText(), "sara");
    Shot("login_window_name.png");
    Click("Main/GuestLogin");
    ASSERT_TRUE(StepUntil([&] { return !page; }));
    ASSERT_TRUE(Auth::Authenticator::User());
    EXPECT_EQ(Auth::Authenticator::User()->DisplayName.value_or(""), "sara");

    // Shown again (after a sign-out, say): a number and the code from the server's log tapped on the pad.
    ASSERT_TRUE(Open<lobby::LoginDialog>("Login"));
    Steps(20);
    const std::string mobile = "09125550000";
    Click("Main/MobileLogin");
    ClickDigits(mobile);
    EXPECT_EQ(View().phoneDisplayText->GetText(), mobile);
    Click("Mobile/RequestOtp");
    ASSERT_TRUE(StepUntil([&] { return page->IsOtpPhase(); })) << Error();
    const std::string code = CodeFromLog("signin", mobile);
    ASSERT_EQ(code.size(), 4u);
    ClickDigits(code.substr(0, 3));
    Click("Mobile/Backspace");
    ClickDigits(code.substr(2));
    EXPECT_EQ(View().otpDisplayText->GetText(), code);
    Shot("login_window_code.png");
    Click("Mobile/VerifyOtp");
    ASSERT_TRUE(StepUntil([&] { return !page; }));
    ASSERT_TRUE(Auth::Authenticator::User());
    EXPECT_EQ(Auth::Authenticator::User()->PhoneNumber.value_or(""), mobile);
}

} // namespace
} // namespace signintest
