#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "net/auth/Authenticator.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Image;
}
namespace Zolt::UI::Controller {
class IUserInterface;
}

namespace lobby {

class PlayerProfileGadget;

// The lobby scene's controller: brings the table page back when the page stack empties, picks the one prompt
// that follows each showing of the table page, reconnects and reloads after a sign-out and a new sign-in, and
// carries the lobby controls' actions. The match-start listener NavigateToGame sits on the same object.
class MainMenuController : public engine::Behaviour {
public:
    bool _reloadOnNextSignIn = false;
    engine::Ref<engine::Image> _mainMenuBG;
    float _bgFadeDuration = 0.5f;
    engine::Ref<PlayerProfileGadget> _profileGadget;
    std::unique_ptr<engine::CancellationTokenSource> _showDefaultScreenCts;

    static inline engine::Event<> OnLobbyReady;
    // Whether the guest-registration prompt is due in the lobby; the prompt's service answers it once it is wired
    // in (none: never due).
    static inline std::function<bool()> IsGuestPromptDue;

    void TryFireLobbyReady();
    static void OnLobbyReadyInternal();
    static void OnTableUnlockedPopupClosed();
    void OnTaskClaimedRefreshLobby(const std::string& taskId, const std::string& itemId);
    void HideIfOverlayPageOpened(Zolt::UI::Controller::IUserInterface* page);
    static bool ShowOrHide(Zolt::UI::Controller::IUserInterface* page);
    void ShowDefaultScreen();
    engine::Task<void> ShowDefaultScreenAsync(engine::CancellationToken ct);
    void OnAnyDialogOpened(Zolt::UI::Controller::IUserInterface* page);
    void OnAuthStateChanged();
    void OnAuthStateChanged(const Tavrin::Network::Auth::UserPtr& user);
    void ConnectSocket();
    void DisconnectSocket();
    engine::Task<void> LoadMainMenuBGAsync();

    void OnPlayOfflineClick();
    void OnOpenPageClick();
    void Signout();
    void ShowComingSoonDialog();

    static void ResetStatics();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CancelDefaultScreen();
    struct Handlers;
    std::shared_ptr<Handlers> handlers_;
    engine::CancellationTokenSource lifetime_;
};

} // namespace lobby
