#include "FrameLoop.h"
#include "SocketStandIn.h"
#include "tests/foundation/TempFolder.h"

#include "app/routing/AppRouter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "foundation/events/Simulation.h"
#include "foundation/models/User.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "lobby/mainmenu/MainMenuController.h"
#include "lobby/mainmenu/MainMenuScene.h"
#include "net/auth/Authenticator.h"
#include "net/auth/SessionCookies.h"
#include "net/socket/MorvixSocket.h"
#include "net/socket/NetworkManager.h"

#include <gtest/gtest.h>

namespace {

using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::RouteContext;
namespace Auth = Tavrin::Network::Auth;

// The lobby controller over a match socket connected to the stand-in as the start-up leaves it.
class MainMenuSocketTest : public ::testing::Test {
protected:
    // The server address, the session cookie and the user all have to be set before
    // InitializeAsync, which connects with them. The controller comes last, so it finds a socket
    // that is already connected.
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.Path());
        const std::string option = "--server-url=" + server.Server().BaseUrl();
        const char* argv[] = {"test", option.c_str()};
        engine::Settings::ParseCommandLine(2, argv);
        Auth::SessionCookies::Jar()->SetCookie(server.Server().BaseUrl(), server.NewSession("player-1") + "; Path=/");
        user = std::make_shared<Tavrin::Network::Models::User>();
        user->UserId = "player-1";
        Auth::Authenticator::SetUser(user);
        Registry::SingletonRegister<RouteContext>::instance() =
            std::make_shared<RouteContext>(nullptr, nullptr, std::make_shared<app::AppState>(), nullptr, nullptr);
        router = std::make_shared<AppRouter>();
        Registry::SingletonRegister<AppRouter>::instance() = router;
        lobby::RegisterMainMenuScene();
        managerObject = engine::GameObject::Create("NetworkManager");
        auto* manager = managerObject->AddComponent<NetworkManager>();
        std::optional<bool> ok;
        // The coroutine takes what it needs as parameters and captures nothing, as captures would
        // live in the lambda and not in the coroutine. It writes through a reference to ok, which
        // therefore has to outlive it; the pump below waits for that write.
        auto step = [](NetworkManager* m, std::optional<bool>& out) -> engine::Task<void> {
            out = co_await m->InitializeAsync();
        };
        step(manager, ok).Forget();
        loop.PumpUntil([&] { return ok.has_value(); });
        // The optional keeps two failures apart: empty means that the initialisation didn't end,
        // false that it ended without success.
        ASSERT_EQ(ok, std::optional<bool>(true));
        lobbyObject = engine::GameObject::Create("MainMenu");
        controller = lobbyObject->AddComponent<lobby::MainMenuController>();
    }
    // The lobby object goes before the manager that made the connection. The rest is state shared
    // by the whole process, from the socket to the paths, which would otherwise reach the next
    // test.
    void TearDown() override {
        engine::Object::Destroy(lobbyObject);
        engine::Object::Destroy(managerObject);
        loop.PumpUntil([] { return true; });
        MorvixSocket::ResetInstance();
        Auth::Authenticator::Reset();
        Auth::SessionCookies::Forget();
        Registry::SingletonRegister<RouteContext>::instance().reset();
        Registry::SingletonRegister<AppRouter>::instance().reset();
        Registry::Clear();
        engine::Settings::Reset();
        engine::Paths::Reset();
    }
    // Counts the records of one type over the server's whole life, so a second connection shows as
    // 2 and not as 1.
    size_t Records(const char* type) { return server.Records(type).size(); }

    foundation::testing::TempFolder data;
    pooltest::FrameLoop loop;
    pooltest::SocketStandIn server;
    engine::LogCapture log;
    std::shared_ptr<Tavrin::Network::Models::User> user;
    std::shared_ptr<AppRouter> router;
    engine::GameObject* managerObject = nullptr;
    engine::GameObject* lobbyObject = nullptr;
    lobby::MainMenuController* controller = nullptr;
};

TEST_F(MainMenuSocketTest, ASignOutClosesTheSocketAndTheNextSignInConnectsAgainAndReloadsWithTheProfile) {
    ASSERT_TRUE(MorvixSocket::Instance().IsConnected());
    ASSERT_EQ(Records("connection"), 1u);
    Auth::Authenticator::OnUserSignedOut.Raise();
    // The server's record is awaited first; by then the client side must have dropped the
    // connection too.
    ASSERT_TRUE(loop.PumpUntil([&] { return Records("disconnect") == 1u; }));
    EXPECT_FALSE(MorvixSocket::Instance().IsConnected());
    EXPECT_TRUE(log.Contains("[MainMenu] Disconnecting socket on sign-out"));

    Auth::Authenticator::OnUserSignedIn.Raise(user);
    // Waits for both ends: the client reports a connection and the server has a second record, so
    // the connection from SetUp can't satisfy it.
    ASSERT_TRUE(loop.PumpUntil([&] { return MorvixSocket::Instance().IsConnected() && Records("connection") == 2u; }));
    EXPECT_TRUE(log.Contains("[MainMenu] Connecting socket on sign-up"));
    EXPECT_EQ(router->LastIntentId(), "reload_current_scene");
    // The new connection asks for the player's state, as every connect does.
    EXPECT_TRUE(loop.PumpUntil([&] { return server.Records("event", "state").size() >= 2u; }));
}

} // namespace
