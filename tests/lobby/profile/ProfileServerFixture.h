/*
 * Runs the profile pages against a test server, with drawing offscreen and input fed by the tests.
 * Requests answer asynchronously, so the helpers start one and then keep the app running with
 * RunUntil until a callback or a window shows that it is done. SignIn comes first in a guest test,
 * as it fills the local profile, balances and settings that a page opened later relies on.
 * SetOnServer changes the server alone; local data catches up only through Refresh or another
 * reply.
 */
#pragma once

#include "tests/net/rest/RestFixture.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/MediaFrame.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/getnamepopup/GetNamePopup.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/dialogs/UIExtension.h"
#include "foundation/state/RouteContext.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "foundation/ui/UIController.h"

#include <nlohmann/json.hpp>

namespace profiletest {

namespace ui = Zolt::UI::Controller;
namespace Api = Tavrin::Network::Api;

// The profile pages opened from the shipped catalogue against the stand-in server, drawn offscreen.
class ProfileServerFixture : public pool::testing::RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        // Capture starts before the rest of the setup, so messages from there on can be searched
        // by a test.
        log = std::make_unique<engine::LogCapture>();
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::Input::Reset();
        // With SDL polling off, real keyboard and mouse events on the machine cannot disturb a
        // test.
        engine::Input::SetPollSdl(false);
        engine::EventSystem::Reset();
        renderer = std::make_unique<engine::OffscreenRenderer>(640, 360);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        ui::Example::RegisterDialogComponents();
        // The last click time is static and shared by the buttons; left over from an earlier test,
        // it could swallow the first press of this one.
        ui::Example::MyButton::_lastClickTime = -1;
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        // The route context is built anew for each test around the shared app state; its other
        // four arguments stay null.
        auto state = Kavo::EventManager::Simulation::SingletonRegister<app::AppState>::instance();
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
            std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
    }
    void TearDown() override {
        // Windows go one at a time from the top. The step lets the destruction take effect, so
        // that the next call finds the window below; without it the loop could keep meeting the
        // same one. This has to happen before the base TearDown, while the app still runs.
        while (ui::IUserInterface* top = ui::UIController::CurrentWindow()) {
            engine::Object::Destroy(top->GetInstantiatable());
            app.Step();
        }
        engine::Tweens::KillAll();
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        RestFixture::TearDown();
    }

    // A new guest, signed in as the app does it, with the server's settings stored; returns its id.
    std::string SignIn(const std::string& name) {
        std::string id;
        bool done = false;
        Api::APIHandler::SignupAsGuest(name, [&](const Api::Response<Api::UserDataModel>& r) {
            // A reply without a body or user gives an empty id instead of a dereference of
            // nothing.
            id = r.Body() && r.Body()->user ? r.Body()->user->id : "";
            done = true;
        });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        // Installed before Refresh, so that the balances fetched there go into this test's own
        // storage.
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<pool::testing::Auth::EconomyStorage>());
        Refresh();
        // The flag is used again and must be cleared, or the next wait would end at once with the
        // settings still on their way.
        done = false;
        Api::APIHandler::GetSettings([&](const auto&) { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return id;
    }
    // The profile fetched again: stored data and balances follow the server.
    void Refresh() {
        bool done = false;
        Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
    }
    // Sets parts of a player's record on the server ({"stats": {...}, "user": {...}}).
    void SetOnServer(const std::string& id, nlohmann::json parts) {
        // `parts` is a copy, so adding the id does not touch the caller's object.
        parts["id"] = id;
        std::string out;
        EXPECT_EQ(Server().Http("POST", "/__test/profile/user", parts.dump(), &out), 200) << out;
    }
    // Asks the server afresh on each call, so it shows the server's record and not the locally
    // stored one. An id that the server does not know comes back as a null JSON value.
    nlohmann::json ServerUser(const std::string& id) {
        std::string body;
        Server().Http("GET", "/__test/users", "", &body);
        return nlohmann::json::parse(body)["users"][id];
    }
    // The page on top once it is there.
    template <class T> T* WaitForTop() {
        // Keeps waiting while a window of another type is on top. On a timeout it records a
        // failure but still returns null, so callers have to check the pointer before using it.
        T* top = nullptr;
        EXPECT_TRUE(RunUntil([&] { return (top = dynamic_cast<T*>(ui::UIController::CurrentWindow())) != nullptr; }))
            << "no " << typeid(T).name() << " on top";
        return top;
    }
    // "title | message" of a popup.
    template <class P> static std::string Texts(P* p) {
        // A popup without one of the two texts gives an empty part there, and the separator
        // remains.
        return (p->titleText ? ui::Example::UIExtension::GetText(p->titleText.Get()) : std::string()) + " | " +
               (p->messageText ? ui::Example::UIExtension::GetText(p->messageText.Get()) : std::string());
    }

    std::unique_ptr<engine::LogCapture> log;
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    // Declared after the renderer it draws with, so it would be destroyed first even without the
    // reset in TearDown.
    std::unique_ptr<engine::MediaFrame> frame;
};

} // namespace profiletest
