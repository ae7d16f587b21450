// A client process that signs in as the guest "ExitProbe" against the server given on its command line and then ends with the
// whole sign-in still alive: the proxy and its subscriptions to the hubs, the signed-in account, a listener on the
// sign-in events, the cookie jar. Static objects are then destroyed in whatever order the link gave them.
//
//   signed_in_exit_probe BASE_URL DATA_DIR    exit code 0: signed in and ended cleanly; 3: the sign-in failed
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "net/auth/Authenticator.h"
#include "net/api/APIHandler.h"
#include "net/auth/NetworkInitializer.h"

#include <chrono>
#include <memory>
#include <thread>

int main(int argc, char** argv) {
    using namespace Tavrin::Network;
    if (argc != 3) {
        return 2;
    }
    engine::Paths::SetPersistentDataPath(argv[2]);
    engine::Log::SetConsoleEnabled(false);
    engine::Application app;
    auto* initializer = engine::GameObject::Create("Network")->AddComponent<NetworkInitializer>();
    initializer->configSO = std::make_shared<Config::NetworkConfigSO>();
    initializer->configSO->BASE_URL = argv[1];

    bool signedIn = false;
    Auth::Authenticator::OnUserSignedIn.Subscribe([&signedIn](Auth::UserPtr) { signedIn = true; });
    NetworkInitializer::Initialize([](NetworkInitializeStatus) {});
    Api::APIHandler::SignupAsGuest("ExitProbe");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!signedIn && std::chrono::steady_clock::now() < end) {
        app.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return signedIn && Auth::Authenticator::User() ? 0 : 3;
}
