#pragma once

#include "tests/net/rest/RestFixture.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/ui/UIController.h"
#include "foundation/ui/UserInterface.h"

#include <nlohmann/json.hpp>

namespace lobbytest {

namespace ui = Zolt::UI::Controller;
namespace Api = Tavrin::Network::Api;
namespace Auth = Tavrin::Network::Auth;

// A lobby page opened from the shipped catalogue against the stand-in server, drawn offscreen.
class LobbyPageServerFixture : public pool::testing::RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::Input::Reset();
        // Off by default so that real input cannot disturb a test; a window test turns it on after
        // this SetUp.
        engine::Input::SetPollSdl(false);
        engine::EventSystem::Reset();
        renderer = std::make_unique<engine::OffscreenRenderer>(640, 360);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        ui::Example::RegisterDialogComponents();
        ui::Example::MyButton::_lastClickTime = -1;
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
    }
    void TearDown() override {
        // The page is destroyed and a frame stepped while the frame object and the catalogue are
        // still there.
        if (page) {
            engine::Object::Destroy(page->GetGameObject());
            app.Step();
        }
        engine::Tweens::KillAll();
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        RestFixture::TearDown();
    }
    // A new guest with the server's settings and its own profile stored; its user id.
    std::string SignIn(const std::string& name = "Ali") {
        std::string id;
        bool done = false;
        Api::APIHandler::SignupAsGuest(name, [&](const Api::Response<Api::UserDataModel>& r) {
            // A failed sign-up leaves the id empty but still sets `done`, so the wait ends either
            // way.
            id = r.Body() && r.Body()->user ? r.Body()->user->id : "";
            done = true;
        });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        // Replaced before the settings and profile are requested, so the new storage is in place
        // when their answers arrive.
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
        // The flag is reused; without the reset the next wait would end at once.
        done = false;
        Api::APIHandler::GetSettings([&](const auto&) { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        RefreshProfile();
        return id;
    }
    void RefreshProfile() {
        bool done = false;
        // Any answer ends the wait, a failed one too, since the response is not looked at.
        Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
    }
    // A test control of the stand-in; its JSON answer.
    nlohmann::json Control(const std::string& route, const nlohmann::json& body) {
        std::string out;
        EXPECT_EQ(Server().Http("POST", "/__test/lobby/" + route, body.dump(), &out), 200) << route << ": " << out;
        // With exceptions off, an answer that is not JSON comes back as a discarded value instead
        // of throwing.
        return nlohmann::json::parse(out, nullptr, false);
    }
    int Requests(const std::string& path) {
        int n = 0;
        for (auto& r : Server().Requests()) {
            // The comparison adds 1 for each request whose path is exactly `path`.
            n += r["path"] == path;
        }
        return n;
    }
    // Returns null, with a failed expectation, if the page is not a T. No frames are run after
    // showing it, so the caller steps until the page is ready.
    template <class T>
    T* Open(const std::string& name) {
        auto task = ui::UIController::GetDialogAsync(name);
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
        T* p = dynamic_cast<T*>(task.Result().Get());
        EXPECT_TRUE(p);
        if (p) {
            page = p;
            ui::UIController::ShowDialog(p, ui::UIShowType::STACK);
        }
        return p;
    }

    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    // A plain pointer that is not cleared when its object goes: a test that destroys the page
    // itself must set it to null before TearDown.
    ui::UserInterface* page = nullptr;
};

} // namespace lobbytest
