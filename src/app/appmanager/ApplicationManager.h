#pragma once

#include "app/routing/AppRouter.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "foundation/state/AppState.h"
#include "net/auth/IAuthenticatorProxy.h"

#include <memory>

namespace Kavo::Navigation::Routing {
class IMusicPlayer;
}

namespace app {

// The app root in the boot scene "Initialization": builds the navigation services once per process, runs the
// boot (consent, VPN, the start-up steps behind the splash, the first screen), makes the currencies on every
// sign-in and ticks the event queue each frame. A later copy of the boot scene hands its cancel object over to
// the first root, starts the boot there again and removes itself.
class ApplicationManager final : public engine::Behaviour {
public:
    static constexpr const char* SceneName = "Initialization";
    static constexpr int VpnPollMs = 500;
    static constexpr int PopupRetryMs = 300;
    static constexpr int CoinMax = 20000000;
    static constexpr int CashMax = 200000;

    // Destroying it cancels the boot's first navigation (the offline sample match does).
    engine::Ref<engine::GameObject> cancelationGO;
    // The menu music; a child's player or a new "[MusicPlayer]" child when the scene sets none.
    std::shared_ptr<Kavo::Navigation::Routing::IMusicPlayer> _musicPlayer;

    static inline engine::Event<> OnBootstrapComplete;
    static ApplicationManager* Instance() { return instance_; }
    static bool AppRun() { return _appRun; }

    engine::Task<void> Boot(std::shared_ptr<AppState> state, std::shared_ptr<Kavo::Navigation::Routing::AppRouter> router);
    engine::Task<void> EnsureConsentAcceptedAsync();
    engine::Task<void> EnsureVpnDisconnectedBeforeBootstrapAsync();
    void CreateCurrencies(const Tavrin::Network::Auth::UserPtr& user);

    // Back to a fresh process, for tests.
    static void ResetForTests();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    engine::Task<void> StartAsync();
    void EnsureMusicPlayer();
    // The entry's sign-in page shown: once it closes with somebody signed in, the socket (when it is down) and the
    // entry again.
    engine::Task<std::shared_ptr<Kavo::Navigation::Intents::Intent>> FollowSignIn(
        std::shared_ptr<AppState> state, std::shared_ptr<Kavo::Navigation::Routing::AppRouter> router,
        engine::CancellationToken ct);

    static inline bool _appRun = false;
    static inline ApplicationManager* instance_ = nullptr;
    bool copy_ = false;
    engine::HandlerId signedIn_ = 0;
};

} // namespace app
