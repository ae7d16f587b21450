/*
 * Brings up the client's drawing, dialog and network layers over the REST fixture and gives tests
 * short helpers for working a mobile-code page. SetUp registers the pages and opens the content
 * before the network starts; Open then loads a page by name and keeps it in `page`. The helpers
 * that read or press the page go through that reference, so Open must succeed before they are
 * used. RequestCode chains the smaller helpers into the whole path from the mobile button to the
 * code phase, and CodeFromLog supplies the code to type next.
 */
#pragma once
// A sign-in or add-mobile page from the shipped catalogue against the stand-in server, drawn offscreen; the
// codes are read from the server's log as a person would.

#include "tests/net/rest/RestFixture.h"

#include "GoldenImage.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/getnamepopup/GetNamePopup.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/WidgetComponents.h"
#include "lobby/addmobile/AddMobileToProfileDialog.h"
#include "lobby/signin/LoginDialog.h"

#include <regex>

namespace signintest {

using namespace pool::testing;
namespace ui = Zolt::UI::Controller;

// A derived fixture can set `width` and `height` before calling this SetUp, and replace `frame`
// after it, as LoginWindowTest does to draw into a window.
class SignInFixture : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::Input::Reset();
        // Tests here press buttons directly, so SDL events stay out. A test that uses a real mouse
        // turns polling on after this SetUp.
        engine::Input::SetPollSdl(false);
        engine::EventSystem::Reset();
        // The frame is built on the renderer, so the renderer comes first and must outlive it.
        renderer = std::make_unique<engine::OffscreenRenderer>(width, height);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        ui::Example::RegisterDialogComponents();
        foundation::RegisterWidgetComponents();
        lobby::RegisterLoginPage();
        lobby::RegisterAddMobileToProfilePage();
        // The click time is static and would otherwise carry over from an earlier test in the same
        // program.
        ui::Example::MyButton::_lastClickTime = -1;
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
    }
    void TearDown() override {
        // `page` turns false once the dialog is gone, so a page that closed itself is not
        // destroyed twice. The others go before the frame and the catalogue do.
        if (page) {
            engine::Object::Destroy(page->GetGameObject());
            app.Step();
        }
        engine::Tweens::KillAll();
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        RestFixture::TearDown();
    }

    // Waits for the dialog to load and casts it to T. A page of another type fails the expectation
    // and returns null, with `page` left as it was. On success the page is shown and given three
    // frames.
    template <class T>
    T* Open(const std::string& name) {
        auto task = ui::UIController::GetDialogAsync(name);
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
        auto* p = dynamic_cast<T*>(task.Result().Get());
        EXPECT_NE(p, nullptr) << name;
        if (p != nullptr) {
            page = engine::Ref<lobby::MobileCodeDialog>(p);
            ui::UIController::ShowDialog(p, ui::UIShowType::STACK);
            Frames(3);
        }
        return p;
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            app.Step(dt);
        }
    }

    lobby::LoginView& View() { return *page->view; }
    lobby::NumpadInputResolver& Pad() { return *View().mobileNumpadResolver; }
    // Taps the pad's keys as a player does.
    void Type(const std::string& digits) {
        // The character picks the key by position: '7' presses `digitButtons[7]`. Text that is not
        // a digit makes `at` throw.
        for (char c : digits) {
            Pad().digitButtons.at(c - '0')->Press();
        }
    }
    static void Tap(engine::Button* b) {
        // An ASSERT in a helper leaves only the helper. The test goes on, marked as failed.
        ASSERT_NE(b, nullptr);
        b->Press();
    }
    // Waits for the page's request to come back.
    bool Settled() {
        // The comma expression runs two more frames once the loading object is hidden, then yields
        // true. If the wait gives up, the result is false and those frames are skipped.
        return RunUntil([&] { return !View().loading->ActiveSelf(); }) && (Frames(2), true);
    }
    static std::string CurrentName() {
        ui::IUserInterface* c = ui::UIController::CurrentWindow();
        return c ? c->PageName() : std::string("(none)");
    }
    std::string Error() const { return page->view->errorText->GetText(); }
    bool Interactable(const engine::Ref<engine::Button>& b) const {
        return b->GetGameObject()->ActiveSelf() && b->Interactable();
    }

    // A few settled frames, then the screen against tests/lobby/<golden>.
    void ExpectGolden(const std::string& golden) {
        // Forty frames of 1/30 s give animations about 1.3 seconds to finish before the
        // comparison.
        Frames(40, 1.0 / 30.0);
        enginetest::ExpectMatchesGolden(*renderer, std::string(POOL_SOURCE_DIR "/tests/lobby/") + golden, 8, 80);
    }

    // The newest code the server printed for the number ("OTP <purpose> <mobile> <code>").
    std::string CodeFromLog(const std::string& purpose, const std::string& mobile, size_t skip = 0) {
        std::string code;
        // The bracketed group takes the digits after the number: "OTP signin 09125550000 1234"
        // gives "1234".
        const std::regex line("OTP " + purpose + " " + mobile + " ([0-9]+)");
        RunUntil([&] {
            std::vector<std::string> found;
            for (const std::string& l : Server().OutputLines()) {
                std::smatch m;
                if (std::regex_search(l, m, line)) {
                    found.push_back(m[1]);
                }
            }
            // `skip` is how many codes for this number were printed before. With 1, the wait goes
            // on until a second line appears, so an old code is not returned as the new one.
            if (found.size() > skip) {
                code = found.back();
                return true;
            }
            return false;
        });
        // Empty when no such line came in time, so callers should check it before typing.
        return code;
    }
    // The number typed and the code requested; the page is in the code phase.
    // The mobile button tapped; the pad starts on the next frame.
    void StartMobile() {
        Tap(View().mobileLoginButton.Get());
        Frames(2);
    }
    void RequestCode(const std::string& mobile) {
        StartMobile();
        Type(mobile);
        Tap(View().requestOtpButton.Get());
        ASSERT_TRUE(Settled());
        // A refused request also settles, so the phase is checked separately and the page's own
        // error is printed.
        ASSERT_TRUE(page->IsOtpPhase()) << Error();
    }

    int width = 640;
    int height = 360;
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    // Declared after the renderer, the frame is destroyed before it even if TearDown does not
    // reset it.
    engine::Ref<lobby::MobileCodeDialog> page;
};

} // namespace signintest
