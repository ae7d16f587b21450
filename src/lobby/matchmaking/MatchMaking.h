#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "foundation/models/TableItem.h"
#include "foundation/ui/UserInterface.h"
#include "lobby/matchmaking/MatchMakingState.h"
#include "sim/state/InterfaceObjects.h"

#include <memory>
#include <optional>
#include <string>

class MorvixSocket;
namespace foundation {
class UserAvatarButton;
}

namespace Morvix::UI::MatchMaking {

class MatchMakingView;

// The versus page "MatchMaking": asks the server for the player's state, queues the player for the selected table,
// shows the opponent once paired, rolls the pot and says the player is ready. The match scene follows the server's
// match start; leaving the page while queued takes the player out of the queue.
class MatchMaking : public Zolt::UI::Controller::UserInterface {
public:
    static constexpr float InitialDelaySeconds = 2.0f;
    static constexpr int StateTimeoutMs = 15000;
    static constexpr float StateRefreshSeconds = 13.0f;

    engine::Ref<MatchMakingView> view;
    engine::Ref<foundation::UserAvatarButton> localAvatarButton;
    engine::Ref<foundation::UserAvatarButton> opponentAvatarButton;

    engine::Event<MatchMakingState> OnStateChanged;
    engine::Event<> OnMatchmakingPair;
    engine::Event<> OnBetAnimEnd;

    static inline engine::Event<bool, const std::string&> OnOpponentFound;                    // isBot, table key
    static inline engine::Event<const std::string&> OnMatchmakingStarted;                     // table key
    static inline engine::Event<const std::string&, const std::string&> OnMatchmakingFailed; // table key, reason
    static inline engine::Event<const std::string&> OnMatchmakingCanceled;                    // table key

    MatchMaking();
    ~MatchMaking() override;

    MatchMakingState CurrentState() const { return currentState_; }
    float WaitingTime() const { return waitingTime; }
    bool RollAnimationFinished() const { return rollAnimationFinished; }
    const std::optional<Tavrin::Network::Api::TableItem>& SelectedGameTable() const { return selectedGameTable; }

    void ChangeState(MatchMakingState newState, const std::string& failReason = {});
    void OnCancelClicked();
    // The close button's action.
    void CloseClicked() { Close(); }

    static void ResetEvents();

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Handlers;

    void ReloadTable();
    void Bind();
    void Unbind();
    void SendMake();
    void SendState();
    void LeaveQueue();
    std::string TableKey() const;

    engine::Task<void> DelayedInitialization(engine::CancellationToken token);
    engine::Task<void> StateTimeout(engine::CancellationToken token);
    engine::Task<void> SearchAnimation(engine::CancellationToken token);
    engine::Task<void> MatchOnPending(GameSockets::MatchRoot record, engine::CancellationToken token);

    void MakingOnError(const std::string& text);
    void StateOnError(const std::string& text);
    void StateOnBusyWithStatus(const std::optional<std::string>& makingId, const std::optional<std::string>& matchId,
                               const std::optional<std::string>& matchStatus);
    void OnSocketDisconnected();
    void OnSocketError();

    MatchMakingState currentState_ = MatchMakingState::FREE;
    float waitingTime = 0;
    bool weHadAPendingMatchHere = false;
    bool cancelClicked = false;
    bool _matchmakingStartedSent = false;
    bool _initializationStarted = false;
    bool _isDestroyed = false;
    bool rollAnimationFinished = false;
    bool cancelSent_ = false; // the queue was left, by the cancel button or by leaving the page
    std::optional<Tavrin::Network::Api::TableItem> selectedGameTable;
    std::shared_ptr<MorvixSocket> socket_;
    engine::CancellationTokenSource lifetime_;     // the page's routines
    engine::CancellationTokenSource stateTimeout_; // the wait for the first state, ended by a cancel too
    std::unique_ptr<Handlers> handlers_;
    engine::HandlerId dialogOpen_ = 0;
};

// Makes the page and its view known to templates (once).
void RegisterMatchMakingPage();

} // namespace Morvix::UI::MatchMaking
