#include "tests/net/rest/RestFixture.h"

#include "XScreen.h"
#include "Xvfb.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/input/Input.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/getnamepopup/GetNamePopup.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/dialogs/UIExtension.h"
#include "foundation/state/RouteContext.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "foundation/ui/UIController.h"
#include "lobby/profile/ProfileDialog.h"
#include "lobby/profile/ProfileView.h"
#include "lobby/publicprofile/PublicProfileDialog.h"
#include "lobby/publicprofile/PublicProfileView.h"
#include "lobby/report/ReportUserDialog.h"

#include <SDL.h>
#include <X11/keysym.h>

#include <nlohmann/json.hpp>

namespace {

using namespace pool::testing;
namespace ui = Zolt::UI::Controller;

// The profile pages in a real window on an X server the test starts, against the stand-in, driven by real mouse
// clicks and key presses. The screens are written to the build folder to be looked at.
class ProfileWindowTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        const std::string binary = enginetest::FindXvfb();
        // A machine without the X server skips the test instead of failing it. TearDown still runs
        // after a skip, so it has to cope with the members below being empty.
        if (binary.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        xvfb = std::make_unique<enginetest::Xvfb>(binary, "1280x720x24");
        ASSERT_FALSE(xvfb->Display().empty()) << "Xvfb did not start";
        // SDL picks its display and driver when video starts, so both variables must be set before
        // InitVideo. The final 1 overwrites inherited values, which keeps the window off the
        // desktop of whoever runs the test.
        setenv("DISPLAY", xvfb->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::WindowRenderer::Options o;
        // The window is exactly as large as the virtual screen and cannot be resized. The click
        // coordinates in the test are written for this size, so a change here moves every target.
        o.width = 1280;
        o.height = 720;
        o.resizable = false;
        o.software = true;
        window = std::make_unique<engine::WindowRenderer>(o);
        ASSERT_TRUE(window->Ok()) << window->Error();
        // Input and the event system keep state outside the fixture, so they are cleared both here
        // and in TearDown.
        engine::Input::Reset();
        engine::EventSystem::Reset();
        frame = std::make_unique<engine::MediaFrame>(app, *window);
        // The frame leaves presenting to the fixture: Step and Shot call EndFrame themselves,
        // which lets Shot save the picture between drawing and presenting.
        frame->present = false;
        engine::Input::SetPollSdl(true);
        ui::Example::RegisterDialogComponents();
        lobby::RegisterProfilePage();
        lobby::RegisterPublicProfilePage();
        lobby::RegisterReportUserPage();
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        auto state = Kavo::EventManager::Simulation::SingletonRegister<app::AppState>::instance();
        // The app state is the one real object the route context gets; its other four arguments
        // are null.
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
            std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
        mouse = std::make_unique<enginetest::XScreen>(xvfb->Display());
        ASSERT_TRUE(mouse->Ok());
        shots = std::filesystem::path(POOL_BINARY_DIR) / "lobby_profile_window";
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        // Closes whatever dialogs are still open, topmost first. The step after each Destroy lets
        // the window go away, so that CurrentWindow moves on and the loop can end.
        while (ui::IUserInterface* top = ui::UIController::CurrentWindow()) {
            engine::Object::Destroy(top->GetInstantiatable());
            app.Step();
        }
        engine::Tweens::KillAll();
        // The frame was built on a reference to the window, so it has to go before the window
        // does.
        mouse.reset();
        frame.reset();
        window.reset();
        engine::ContentCatalogue::Shared().Close();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        // Null when the test was skipped, in which case SDL video was not started either. The
        // server object itself lives until the fixture is destroyed, so SDL disconnects while its
        // display still exists.
        if (xvfb) {
            engine::SdlSystem::Shutdown();
        }
        RestFixture::TearDown();
    }
    // One application frame, presented, then a short sleep that gives the X server and the network
    // real time to make progress and keeps the waiting loops from spinning.
    void Step() {
        app.Step();
        window->EndFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Checks the condition before the clock, so a condition that already holds costs no frame.
    // Returns false after the limit, in seconds, and leaves it to the caller to fail the test.
    template <class F> bool Until(F done, double limit = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            Step();
        }
        return true;
    }
    // Frames for a while of real time (the buttons' shared click cool-down is half a second).
    void Pump(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The limit is a second longer than the wait itself, so the condition ends the loop and
        // not the time-out.
        Until([&] { return std::chrono::steady_clock::now() > end; }, seconds + 1);
    }
    // A real click at a point of the window (canvas pixels at 1280 x 720).
    void Click(int x, int y) {
        int wx = 0, wy = 0;
        // The pointer is moved in screen coordinates, so the window's own position is added to the
        // point. With the window at (10, 20), a click at (230, 132) would go to (240, 152).
        SDL_GetWindowPosition(window->Window(), &wx, &wy);
        mouse->MoveTo(wx + x, wy + y);
        Pump(0.1);
        mouse->Left(true);
        // Frames run between press and release so that the page sees the button held down before
        // it comes up; the pauses around them let the pointer move and the click's effects arrive.
        Step();
        Step();
        mouse->Left(false);
        Pump(0.1);
    }
    void Type(const std::string& lowercase) {
        for (char c : lowercase) {
            // For lower-case Latin letters the X key symbol equals the character code, so 'd' is
            // 0x64 in both. Capitals would need Shift, which is not pressed here.
            mouse->Key(static_cast<unsigned long>(c));
            Step();
        }
    }
    template <class T> T* Top() {
        T* top = nullptr;
        // Looks at the top window again each frame, since a dialog opens some frames after the
        // click that asks for it. On a time-out this records a failure and returns null, so
        // callers must check the pointer before using it.
        EXPECT_TRUE(Until([&] { return (top = dynamic_cast<T*>(ui::UIController::CurrentWindow())) != nullptr; }))
            << "no " << typeid(T).name();
        Pump(0.6); // its show animation, and past the click cool-down
        return top;
    }
    void Shot(const std::string& name) {
        // Calls app.Step and not the fixture's Step, because the picture must be read before
        // EndFrame presents it.
        app.Step();
        ASSERT_TRUE(window->SavePng((shots / (name + ".png")).string()));
        window->EndFrame();
    }
    std::string Message(ui::Example::OkPopup* p) { return ui::Example::UIExtension::GetText(p->messageText.Get()); }
    // Signs a player in by one-time code and returns the id, leaving that player as the current
    // one. The callbacks write to locals by reference, so each request is waited for before the
    // next begins.
    std::string SignIn(const std::string& name, const std::string& mobile) {
        bool sent = false, in = false;
        std::string id;
        Api::APIHandler::SigninByMobile(name, mobile, [&](const auto&) { sent = true; });
        EXPECT_TRUE(Until([&] { return sent; }));
        // The code can be read from the server only after the first request has been answered.
        Api::APIHandler::VerifySiginByMobile(Server().LatestOtp(mobile),
                                             [&](const Api::Response<Api::UserDataModel>& r) {
                                                 // An answer without a body or a user gives an empty
                                                 // id instead of a null access.
                                                 id = r.Body() && r.Body()->user ? r.Body()->user->id : "";
                                                 in = true;
                                             });
        EXPECT_TRUE(Until([&] { return in; }));
        // Installed after the sign-in and before the profile is fetched, so the fetched balance
        // has a storage to land in when the test later compares it with the server.
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
        bool done = false;
        Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
        EXPECT_TRUE(Until([&] { return done; }));
        // Reset so that the second wait does not return at once on the profile's answer.
        done = false;
        Api::APIHandler::GetSettings([&](const auto&) { done = true; });
        EXPECT_TRUE(Until([&] { return done; }));
        return id;
    }
    nlohmann::json ServerStats(const std::string& id) {
        std::string body;
        Server().Http("GET", "/__test/users", "", &body);
        // An unknown id yields a null value here, not an exception, so a comparison against a coin
        // count simply fails. The part is copied out before the parsed document is gone.
        return nlohmann::json::parse(body)["users"][id]["stats"];
    }
    // Renames through the name popup: the field clicked, the name typed, save clicked, the thanks closed.
    void Rename(lobby::ProfileDialog* page, const std::string& name, const std::string& shot) {
        // The asserts in this helper leave only the helper; the test goes on to its own checks
        // after a failure.
        ASSERT_TRUE(Top<ui::Example::GetNamePopup>());
        Click(640, 388);
        Type(name);
        Click(780, 482);
        auto* ok = Top<ui::Example::OkPopup>();
        ASSERT_TRUE(ok);
        EXPECT_EQ(Message(ok), "نام شما با موفقیت تغییر کرد.");
        Shot(shot);
        Click(640, 482);
        // Compares with the page's pointer, so the same dialog must be back on top, not a new one
        // of the same type.
        ASSERT_TRUE(Until([&] { return ui::UIController::CurrentWindow() == page; }));
        Pump(0.6);
    }

    std::unique_ptr<enginetest::Xvfb> xvfb;
    std::unique_ptr<engine::WindowRenderer> window;
    std::unique_ptr<engine::MediaFrame> frame;
    std::unique_ptr<enginetest::XScreen> mouse;
    std::filesystem::path shots;
};

// One X server for the whole walk: another player's profile opened as an avatar opens it, reported; then the own
// profile renamed free, renamed for coins, and signed out.
TEST_F(ProfileWindowTest, APublicProfileIsReportedThenTheOwnProfileRenamedAndSignedOutByRealClicks) {
    // Signed in first so that the player exists on the server and has an id. The second sign-in
    // then makes Arya the current player, and Babak becomes the stranger whose profile is opened.
    const std::string other = SignIn("Babak", "09120000062");
    std::string out;
    Server().Http("POST", "/__test/profile/user",
                  nlohmann::json{{"id", other},
                                 {"stats",
                                  {{"matchTotalCount", 12},
                                   {"matchWinCount", 9},
                                   {"level", 5},
                                   {"skillAiming", 5},
                                   {"skillSpin", 2},
                                   {"skillPower", 4},
                                   {"skillSafetyPlay", 1}}},
                                 {"streaks", {{"bestWinStreakCount", 3}}}}
                      .dump(),
                  &out);
    const std::string id = SignIn("Arya", "09120000061");
    out.clear();
    Server().Http("POST", "/__test/profile/reports", "", &out);
    lobby::OpenPublicProfile(other); // what another player's avatar calls
    auto* page = Top<lobby::PublicProfileDialog>();
    ASSERT_TRUE(page);
    // The dialog is on top before its data arrives; the 12 set on the server above shows that the
    // fetch has been answered.
    ASSERT_TRUE(Until([&] { return page->view->gamesPlayedValue->GetText() == "12"; }));
    Pump(0.3);
    Shot("1_public_profile");

    Click(230, 132); // report
    auto* report = Top<lobby::ReportUserDialog>();
    ASSERT_TRUE(report);
    Click(640, 290); // the name
    Click(640, 414); // the voice chat
    Shot("2_report");
    Click(640, 528); // send
    auto* ok = Top<ui::Example::OkPopup>();
    ASSERT_TRUE(ok);
    EXPECT_EQ(Message(ok), "گزارش شما با موفقیت ارسال شد.");
    Shot("3_report_sent");
    Click(640, 482);
    ASSERT_TRUE(Until([&] { return ui::UIController::CurrentWindow() == page; }));
    out.clear();
    Server().Http("GET", "/__test/profile/reports", "", &out);
    const auto reports = nlohmann::json::parse(out)["reports"];
    ASSERT_EQ(reports.size(), 1u);
    // The comparison is of ordered arrays: the name issue first, then the voice chat.
    EXPECT_EQ(reports[0]["issues"], (nlohmann::json{"REPORT_NAME", "REPORT_VOICECHAT"}));

    // The own profile of the same player, opened as the local avatar button opens it.
    engine::Object::Destroy(page->GetGameObject());
    Pump(0.2);
    ui::UIController::ShowDialogAsync("Profile", ui::UIShowType::OVER_CURRENT);
    auto* own = Top<lobby::ProfileDialog>();
    ASSERT_TRUE(own);
    Shot("4_profile");

    Click(580, 146); // the edit button
    Rename(own, "darya", "5_renamed_free");
    // The free rename leaves the balance at 5000. The paid one below costs 1000, giving 4000 on
    // the server and in the client's own economy.
    EXPECT_EQ(ServerStats(id)["coin"], 5000);
    EXPECT_EQ(own->view->playerNameInput->GetText(), "darya");

    // The same button now asks about the cost first; the name popup follows only after yes.
    Click(580, 146);
    auto* cost = Top<ui::Example::YesNoPopup>();
    ASSERT_TRUE(cost);
    Shot("6_cost_popup");
    Click(780, 482); // yes
    Rename(own, "kian", "7_renamed_paid");
    EXPECT_EQ(ServerStats(id)["coin"], 4000);
    EXPECT_EQ(Qarn::Economy::Economy::GetCurrencyBalance("COIN")->Balance, 4000);
    Shot("8_profile_after");

    int signedOut = 0;
    // Declared after the counter it changes, so the subscription ends before the counter goes out
    // of scope.
    engine::ScopedSubscription watch(Auth::Authenticator::OnUserSignedOut,
                                     Auth::Authenticator::OnUserSignedOut.Subscribe([&] { ++signedOut; }));
    Click(640, 654); // sign out
    auto* ask = Top<ui::Example::YesNoPopup>();
    ASSERT_TRUE(ask);
    Shot("9_signout_popup");
    Click(780, 482);
    EXPECT_TRUE(Until([&] { return signedOut == 1; }));
}

} // namespace
