/*
 * Runs the versus page from its opening to the found opponent. Start picks the table, listens to
 * the match socket and, after a delay, asks the server for the player's state. The answer decides
 * what follows: a free player sends a make request, a busy one goes back to waiting or to a
 * running match. Socket events and timeouts meet in ChangeState, which keeps the current state,
 * raises the events and sets the cancel button. A pending match leads to STARTED, the opponent's
 * card and a ready request, while OnDestroy leaves the queue, stops the waits and unsubscribes.
 */
#include "lobby/matchmaking/MatchMaking.h"

#include "base/StaticResets.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "economy/analytics/AnalyticsEventListener.h"
#include "foundation/audio/IMusicPlayer.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/RouteContext.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/UserAvatarButton.h"
#include "foundation/widgets/WidgetComponents.h"
#include "lobby/events/MatchMakingEffectEvents.h"
#include "lobby/matchmaking/MatchMakingView.h"
#include "lobby/matchmaking/StoredGameTables.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixSocket.h"

namespace Morvix::UI::MatchMaking {

namespace {

// The page's popups.
const std::string NetworkErrorTitle = "خطای شبکه";
const std::string NoServerResponseText =
    "پاسخی از سرور دریافت نشد. لطفاً اتصال اینترنت خود را بررسی و دوباره تلاش کنید.";
const std::string DisconnectedText = "اتصال به سرور قطع شد. لطفاً اتصال اینترنت خود را بررسی و دوباره تلاش کنید.";
const std::string SocketErrorText = "خطایی در ارتباط با سرور رخ داد. لطفاً دوباره تلاش کنید.";
const std::string TimedOutTitle = "زمان به پایان رسید";
const std::string TimedOutText = "هیچ حریفی برای شما یافت نشد. لطفاً بعداً دوباره تلاش کنید.";
const std::string MakingErrorTitle = "خطای بازیسازی";
const std::string StateErrorTitle = "خطای وضعیت";
const std::string RequestFailedText = "درخواست بازیسازی ناموفق بود. لطفاً دوباره تلاش کنید.";
const std::string BusyTitle = "شما در حال بازی هستید";
const std::string BusyText =
    "شما در حال حاضر در یک مسابقه دیگر مشغول هستید. لطفاً ابتدا آن مسابقه را پایان دهید.";
const std::string NoTableTitle = "خطا";
const std::string NoTableText = "میز انتخاب‌شده در دسترس نیست. لطفاً میز دیگری انتخاب کنید.";

using Registry = Kavo::EventManager::Simulation;
using Sorvel::UI::ApiErrorHandler;
using Sorvel::UI::UIHelper;
using Zolt::UI::Controller::UIShowType;

void ShowOk(const std::string& title, const std::string& text) {
    UIHelper::ShowOkDialog(title, text, {}, UIShowType::REPLACE_CURRENT);
}

// The socket delivers a bare error code, but ApiErrorHandler takes an HTTP-style answer, so the
// code is wrapped as the single entry in the error list of a 400 response.
void ShowServerError(const std::string& title, const std::string& code) {
    ApiErrorHandler::Handle(Kavo::Api::ResponseStatus(400), "", std::vector<std::string>{code}, false, title,
                            RequestFailedText, UIShowType::REPLACE_CURRENT);
}

// Gives null when no route context is registered or when it has no player, so callers have to
// check the result.
Kavo::Navigation::Routing::IMusicPlayer* Music() {
    const auto& context = Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    return context ? context->MusicPlayer() : nullptr;
}

app::IAppState* AppStateOf() {
    const auto& context = Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    return context ? context->State() : nullptr;
}

// An empty result means that nobody is signed in or that the user has no id. MatchOnPending then
// finds no local player among players with real ids.
std::string SignedInUserId() {
    auto user = Tavrin::Network::Auth::Authenticator::User();
    return user && user->UserId ? *user->UserId : std::string();
}

} // namespace

// An id of 0 means not subscribed. The two raw pointers remember which objects the ids were issued
// by, so Unbind can go back to the same ones; the socket's smart pointers own them.
struct MatchMaking::Handlers {
    engine::HandlerId connect = 0, disconnect = 0, error = 0;
    engine::HandlerId makingWait = 0, makingTimedOut = 0, makingCanceled = 0, makingError = 0;
    engine::HandlerId busy = 0, free = 0, inMaking = 0, stateError = 0;
    engine::HandlerId pending = 0;
    GameSockets::Matchmaking* matchmaking = nullptr;
    GameSockets::Match* match = nullptr;
};

MatchMaking::MatchMaking() : handlers_(std::make_unique<Handlers>()) {}

// Defined here, where Handlers is a complete type, because a unique_ptr needs the full type to
// delete what it holds.
MatchMaking::~MatchMaking() = default;

// These events are static and outlive any one page, so their subscribers stay until they
// unsubscribe or are cleared here.
void MatchMaking::ResetEvents() {
    OnOpponentFound.Clear();
    OnMatchmakingStarted.Clear();
    OnMatchmakingFailed.Clear();
    OnMatchmakingCanceled.Clear();
}

void MatchMaking::Start() {
    UserInterface::Start();
    cancelClicked = false;
    _matchmakingStartedSent = false;
    _initializationStarted = false;
    _isDestroyed = false;
    if (view) {
        view->SetCloseButtonActive(false);
    }
    if (opponentAvatarButton) {
        opponentAvatarButton->HideOpponentInfo();
    }
    ReloadTable();
    if (view) {
        view->ShowTips();
    }
    // This exit comes before Bind, so the page can be destroyed with no socket and with its
    // handler ids still 0. LeaveQueue and Unbind both have to cope with that.
    if (!selectedGameTable || !selectedGameTable->isOnline) {
        // Nothing to queue for: say so and leave without a make request.
        engine::Log::Error("[MatchMaking] No online table with the selected id — closing.");
        ShowOk(NoTableTitle, NoTableText);
        Close();
        return;
    }
    // The level depends on whether there is a prize, not on its size: a table with winnerPrize 500
    // gives 2, and one with 0 gives 0. The event is filled in through the pointer that Schedule
    // returns, after it was scheduled.
    Registry::Schedule<OnMatchmakingBegin>(0)->BetLevelIndex = selectedGameTable->winnerPrize != 0 ? 2 : 0;
    // There may be no socket. Bind then logs it, and SendState and SendMake do nothing, so a page
    // still in FREE ends in StateTimeout's network error.
    socket_ = MorvixSocket::Existing();
    // The listeners go on before the first state request is set up, so its answer can't arrive
    // unheard.
    Bind();
    const engine::CancellationToken token = lifetime_.Token();
    DelayedInitialization(token).Forget();
    if (view) {
        view->AddCancelListener([this] { OnCancelClicked(); });
    }
    SearchAnimation(token).Forget();
    Registry::Schedule<Morvix::Events::MainMenu::OnVersusPageEnable>(0);
    if (auto* music = Music()) {
        music->DuckVolume(0.3f);
    }
}

void MatchMaking::OnEnable() {
    UserInterface::OnEnable();
    // A non-zero id means the listener is already in place; without this check a second OnEnable
    // would add another and lose the first id.
    if (dialogOpen_ == 0) {
        dialogOpen_ = Zolt::UI::Controller::UIController::onDialogOpen.Subscribe(
            [this](Zolt::UI::Controller::IUserInterface* page) {
                // The event fires for other pages too. When it is this page that opens, the table
                // is read again, so a selection made in the meantime is taken up.
                if (page && page->PageName() == PageName()) {
                    ReloadTable();
                }
            });
    }
}

void MatchMaking::OnDisable() {
    if (dialogOpen_ != 0) {
        Zolt::UI::Controller::UIController::onDialogOpen.Unsubscribe(dialogOpen_);
        dialogOpen_ = 0;
    }
    UserInterface::OnDisable();
}

// The queue is left while the state still tells whether the player is in it. Cancelling the tokens
// then stops the waiting coroutines, and Unbind removes the listeners that hold a plain this,
// which would otherwise be called on a destroyed page. OnDisable may also be called separately;
// the reset of dialogOpen_ keeps the listener from being removed twice.
void MatchMaking::OnDestroy() {
    _isDestroyed = true;
    OnDisable();
    LeaveQueue();
    lifetime_.Cancel();
    stateTimeout_.Cancel();
    Unbind();
    Registry::Schedule<Morvix::Events::MainMenu::OnVersusPageDisable>(0);
    // When a match has started the music stays ducked; leaving from any other state brings the
    // volume back.
    if (currentState_ != MatchMakingState::STARTED) {
        if (auto* music = Music()) {
            music->RestoreVolume();
        }
    }
    UserInterface::OnDestroy();
}

// The result is empty when there is no app state or when no stored table has the selected id.
// Start treats that as nothing to queue for, and SendMake sends nothing.
void MatchMaking::ReloadTable() {
    app::IAppState* state = AppStateOf();
    selectedGameTable = state ? StoredGameTables::TryGetGameTableById(state->SelectedGameTableId()) : std::nullopt;
}

std::string MatchMaking::TableKey() const { return selectedGameTable ? selectedGameTable->key : std::string(); }

void MatchMaking::Bind() {
    if (!socket_) {
        engine::Log::Error("[MatchMaking] No match socket — nothing to bind.");
        return;
    }
    Handlers& h = *handlers_;
    engine::Ref<MatchMaking> self(this);
    h.connect = socket_->OnConnect.Subscribe([this] {
        // During the opening delay a connect sends nothing, since DelayedInitialization will ask
        // anyway. A later reconnect asks again, because an answer may have been lost with the old
        // connection.
        if (_initializationStarted) {
            SendState();
        }
    });
    h.disconnect = socket_->OnDisconnect.Subscribe([this] { OnSocketDisconnected(); });
    h.error = socket_->OnError.Subscribe([this] { OnSocketError(); });
    h.matchmaking = socket_->matchmaking.get();
    if (h.matchmaking) {
        h.makingWait = h.matchmaking->OnWait.Subscribe([this](const GameSockets::MakingRoot&) {
            ChangeState(MatchMakingState::PENDING);
        });
        h.makingTimedOut = h.matchmaking->OnTimedOut.Subscribe([this] {
            engine::Log::Warning("[MatchMaking] Matchmaking timed out.");
            // The state changes first, so the failure event is out and the cancel button is off
            // before the popup appears.
            ChangeState(MatchMakingState::TIMEOUT, "MatchmakingTimeout");
            ShowOk(TimedOutTitle, TimedOutText);
        });
        h.makingCanceled = h.matchmaking->OnCanceled.Subscribe([this] { ChangeState(MatchMakingState::CANCELED); });
        h.makingError = h.matchmaking->OnError.Subscribe([this](const std::string& text) { MakingOnError(text); });
    }
    GameSockets::State& state = socket_->state;
    h.busy = state.OnBusyWithStatus.Subscribe(
        [this](const std::optional<std::string>& making, const std::optional<std::string>& match,
               const std::optional<std::string>& status) { StateOnBusyWithStatus(making, match, status); });
    // Free means two things. Once this page has seen a pending match, that match is over and the
    // page closes; before that, the player isn't queued yet and a make request goes out. SendMake
    // doesn't look at the current state, so a free answer to Update's periodic request sends the
    // make request again.
    h.free = state.OnFree.Subscribe([this] {
        if (weHadAPendingMatchHere) {
            Close();
        } else {
            SendMake();
        }
    });
    h.inMaking = state.OnInMakingState.Subscribe([this] { ChangeState(MatchMakingState::PENDING); });
    h.stateError = state.OnError.Subscribe([this](const std::string& text) { StateOnError(text); });
    h.match = socket_->match.get();
    if (h.match) {
        h.pending = h.match->OnMatchPending.Subscribe([this](const GameSockets::MatchRoot& record) {
            const engine::CancellationToken token = lifetime_.Token();
            MatchOnPending(record, token).Forget();
        });
    }
}

void MatchMaking::Unbind() {
    Handlers& h = *handlers_;
    // Zeroing the id makes a second Unbind do nothing, and ids that were never set are skipped.
    auto off = [](auto& event, engine::HandlerId& id) {
        if (id != 0) {
            event.Unsubscribe(id);
        }
        id = 0;
    };
    if (socket_) {
        off(socket_->OnConnect, h.connect);
        off(socket_->OnDisconnect, h.disconnect);
        off(socket_->OnError, h.error);
        off(socket_->state.OnBusyWithStatus, h.busy);
        off(socket_->state.OnFree, h.free);
        off(socket_->state.OnInMakingState, h.inMaking);
        off(socket_->state.OnError, h.stateError);
    }
    if (h.matchmaking) {
        off(h.matchmaking->OnWait, h.makingWait);
        off(h.matchmaking->OnTimedOut, h.makingTimedOut);
        off(h.matchmaking->OnCanceled, h.makingCanceled);
        off(h.matchmaking->OnError, h.makingError);
        h.matchmaking = nullptr;
    }
    if (h.match) {
        off(h.match->OnMatchPending, h.pending);
        h.match = nullptr;
    }
}

void MatchMaking::SendState() {
    if (socket_) {
        socket_->state.SendStateRequest();
    }
}

void MatchMaking::SendMake() {
    if (!socket_ || !socket_->matchmaking || !selectedGameTable) {
        return;
    }
    engine::Ref<MatchMaking> self(this);
    // The reply can come after the page is gone, so the callback holds a Ref and tests it instead
    // of capturing this. MAKING begins with the reply, not with the sending; until then the page
    // stays in its earlier state.
    socket_->matchmaking->SendMatchmakingRequest(*selectedGameTable, [self](const GameSockets::MakingRoot&) {
        if (self) {
            self->ChangeState(MatchMakingState::MAKING);
        }
    });
}

// Sends a cancel only while the player is queued. The state stays MAKING or PENDING until the
// server confirms, so cancelSent_ is what keeps a click on cancel followed by OnDestroy from
// sending two requests.
void MatchMaking::LeaveQueue() {
    if (cancelSent_ || (currentState_ != MatchMakingState::MAKING && currentState_ != MatchMakingState::PENDING)) {
        return;
    }
    cancelSent_ = true;
    if (socket_ && socket_->matchmaking) {
        engine::Log::Info("[MatchMaking] Leaving the queue.");
        socket_->matchmaking->SendCancelRequest();
    }
}

void MatchMaking::ChangeState(MatchMakingState newState, const std::string& failReason) {
    // A repeated state is dropped whole: no event is raised and waitingTime runs on. PENDING
    // reported again by a periodic refresh therefore goes unnoticed by listeners.
    if (newState == currentState_) {
        return;
    }
    // Set before any event is raised, so a listener that reads the state sees the new one.
    currentState_ = newState;
    OnStateChanged.Raise(newState);
    const std::string tableKey = TableKey();
    switch (newState) {
    case MatchMakingState::ERROR:
    case MatchMakingState::TIMEOUT:
        OnMatchmakingFailed.Raise(tableKey, failReason);
        break;
    case MatchMakingState::CANCELED:
        OnMatchmakingCanceled.Raise(tableKey);
        break;
    case MatchMakingState::MAKING:
        // MAKING can be entered more than once, as in MAKING, PENDING, MAKING when a request is
        // sent again. The flag lets the started event out once for each Start.
        if (!_matchmakingStartedSent) {
            _matchmakingStartedSent = true;
            OnMatchmakingStarted.Raise(tableKey);
        }
        break;
    default:
        break;
    }
    // Each real change restarts the count, so Update's next state request is measured from here.
    waitingTime = 0;
    switch (newState) {
    case MatchMakingState::PENDING:
        if (view) {
            view->SetCancelButtonActive(true);
        }
        break;
    case MatchMakingState::STARTED:
    case MatchMakingState::ERROR:
    case MatchMakingState::TIMEOUT:
        if (view) {
            view->SetCancelButtonActive(false);
        }
        break;
    case MatchMakingState::CANCELED:
        // The page closes by itself only when the player asked for the cancel; one that comes from
        // the server alone leaves it open. The flag is cleared before Close, which comes last
        // because the page may go away with it.
        if (cancelClicked) {
            cancelClicked = false;
            Close();
        }
        break;
    default:
        break;
    }
}

// Asks for the state again at intervals, so a server event that was missed is made up for by the
// answer, which arrives through the same handlers. FREE isn't polled here, since StateTimeout
// watches over it, and the ended states have nothing left to wait for.
void MatchMaking::Update() {
    UserInterface::Update();
    if (currentState_ != MatchMakingState::MAKING && currentState_ != MatchMakingState::PENDING &&
        currentState_ != MatchMakingState::STARTED) {
        return;
    }
    waitingTime += engine::Time::DeltaTime();
    if (waitingTime > StateRefreshSeconds) {
        waitingTime = 0;
        SendState();
    }
}

engine::Task<void> MatchMaking::DelayedInitialization(engine::CancellationToken token) {
    engine::Ref<MatchMaking> self(this);
    engine::Log::Info("[MatchMaking] Waiting " + std::to_string(static_cast<int>(InitialDelaySeconds)) +
                      "s before starting matchmaking initialization.");
    // The log shows whole seconds, but the wait doesn't round to them: a delay of 1.5 would be
    // logged as 1 and waited as 1500 milliseconds.
    co_await engine::Delay(static_cast<int>(InitialDelaySeconds * 1000), token);
    // The test of self has to come first, because the other conditions read members of a page that
    // may have been destroyed during the wait.
    if (!self || _isDestroyed || cancelClicked || currentState_ == MatchMakingState::CANCELED ||
        currentState_ == MatchMakingState::ERROR || currentState_ == MatchMakingState::TIMEOUT) {
        engine::Log::Info("[MatchMaking] Initialization aborted during delay (destroyed/canceled/error).");
        co_return;
    }
    _initializationStarted = true;
    SendState();
    // This wait has its own token source, so OnCancelClicked can stop it without ending the
    // coroutines that run on lifetime_.
    const engine::CancellationToken timeout = stateTimeout_.Token();
    StateTimeout(timeout).Forget();
}

engine::Task<void> MatchMaking::StateTimeout(engine::CancellationToken token) {
    engine::Ref<MatchMaking> self(this);
    co_await engine::Delay(StateTimeoutMs, token);
    // Still being in FREE means that neither the state request nor a make request sent after it
    // has moved the page on. Any other state shows that the server has answered or that a failure
    // was already reported.
    if (!self || _isDestroyed || cancelClicked || currentState_ != MatchMakingState::FREE) {
        co_return;
    }
    engine::Log::Warning("[MatchMaking] State request timed out — no server response.");
    ChangeState(MatchMakingState::ERROR, "StateRequestTimeout");
    ShowOk(NetworkErrorTitle, NoServerResponseText);
}

engine::Task<void> MatchMaking::SearchAnimation(engine::CancellationToken token) {
    engine::Ref<MatchMaking> self(this);
    rollAnimationFinished = false;
    if (view) {
        auto user = Tavrin::Network::Auth::Authenticator::User();
        view->SetUsername(user && user->DisplayName ? *user->DisplayName : std::string());
    }
    MorvixSocket* socket = socket_.get();
    // Named, not made in the co_await: gcc 12 destroys a temporary of a co_await operand twice.
    const std::function<bool()> paired = [self, socket] {
        // A page that is gone ends the wait, which would otherwise have no condition left to meet;
        // the test after the co_await then leaves without touching a member.
        if (!self) {
            return true;
        }
        const auto state = self->currentState_;
        return (socket && socket->match && socket->match->LastPendingMatch) || state == MatchMakingState::CANCELED ||
               state == MatchMakingState::ERROR || state == MatchMakingState::TIMEOUT;
    };
    co_await engine::WaitUntil(paired, token);
    if (!self) {
        co_return;
    }
    // Cancelled, failed and timed-out searches end the wait too, so listeners to these two events
    // can't take them as proof of an opponent.
    OnMatchmakingPair.Raise();
    OnBetAnimEnd.Raise();
    co_await engine::Delay(1000, token);
    if (self) {
        rollAnimationFinished = true;
    }
}

// The record and the token are taken by value, because the coroutine goes on after the event that
// started it has returned. The pointers mine and opponent point into this copy of the record and
// so stay valid across the co_await.
engine::Task<void> MatchMaking::MatchOnPending(GameSockets::MatchRoot record, engine::CancellationToken token) {
    engine::Ref<MatchMaking> self(this);
    // From now on a free answer from the server closes the page instead of queuing the player
    // again.
    weHadAPendingMatchHere = true;
    const int prize = selectedGameTable ? selectedGameTable->winnerPrize : 0;
    if (view) {
        view->SetPrizeMode(prize == 0);
    }
    ChangeState(MatchMakingState::STARTED);
    const std::string me = SignedInUserId();
    const GameSockets::Player* mine = nullptr;
    const GameSockets::Player* opponent = nullptr;
    if (record.players) {
        // The first entry with the signed-in id is the player and the first with another id is the
        // opponent. With me, B and C in the list the opponent is B, and C is ignored.
        for (const auto& p : *record.players) {
            if (!mine && p.id == me) {
                mine = &p;
            } else if (!opponent && p.id != me) {
                opponent = &p;
            }
        }
    }
    // A missing opponent or a missing isBot flag is reported as not a bot.
    OnOpponentFound.Raise(opponent && opponent->isBot.value_or(false), TableKey());
    if (localAvatarButton) {
        localAvatarButton->Initialize(me, true, "", "", 0, "", false);
    }
    if (opponent && opponentAvatarButton) {
        const auto& profile = opponent->profile;
        opponentAvatarButton->Initialize(opponent->id, false, profile ? profile->avatar : std::string(),
                                         profile ? profile->frame : std::string(), profile ? profile->level : 0,
                                         profile ? profile->name : std::string(), profile && profile->isVip);
    }
    // The server already counts this player as ready, as may be the case when a running match is
    // recalled, so the opponent event, the animation and a second ready request are skipped.
    if (mine && mine->isReady) {
        co_return;
    }
    Registry::Schedule<Morvix::Events::MainMenu::OnFindOpponent>(0);
    if (view) {
        view->SetOpponentName(opponent && opponent->profile ? opponent->profile->name : std::string());
        co_await view->PlayRollAnimationAsync(prize, token);
    }
    // The page may have been closed while the animation ran, so it is tested again before the
    // server is told that the player is ready.
    if (!self || _isDestroyed || !socket_) {
        co_return;
    }
    socket_->SendReadyRequest("", "", "", [self](const match::Acknowledgement&) {
        if (self) {
            // The acknowledgement is a sign of life from the server, so the next periodic state
            // request is put off.
            self->waitingTime = 0;
        }
    });
}

// While queued, the page stays open after the click and waits for the server's CANCELED, on which
// ChangeState closes it. The close button requested with a two-second delay gives a way out if
// that answer is slow. In other states there is no queue to leave and the page closes at once.
// cancelClicked also stops a DelayedInitialization that is still waiting.
void MatchMaking::OnCancelClicked() {
    Registry::Schedule<Morvix::Events::MainMenu::OnVersusPageDisable>(0);
    cancelClicked = true;
    // No error over the lobby from a wait that no longer matters.
    stateTimeout_.Cancel();
    if (currentState_ == MatchMakingState::MAKING || currentState_ == MatchMakingState::PENDING) {
        LeaveQueue();
        if (view) {
            view->SetCancelButtonActive(false);
            const engine::CancellationToken token = lifetime_.Token();
            view->ShowCloseButtonAfterDelay(2.0f, token).Forget();
        }
        return;
    }
    Close();
}

// The server's text is used twice: as the reason in the failure event and as the error code behind
// the popup. A second error in a row raises no further event, since the state is already ERROR,
// but it does show its popup.
void MatchMaking::MakingOnError(const std::string& text) {
    engine::Log::Warning("[MatchMaking] Matchmaking socket error: " + text);
    ChangeState(MatchMakingState::ERROR, text);
    ShowServerError(MakingErrorTitle, text);
}

void MatchMaking::StateOnError(const std::string& text) {
    engine::Log::Warning("[MatchMaking] State socket error: " + text);
    ChangeState(MatchMakingState::ERROR, text);
    ShowServerError(StateErrorTitle, text);
}

// A match id outweighs a making id, and an empty id counts as a missing one. Making "m1" without a
// match goes to PENDING; match "g7" with status "FINISHED" starts a new search; "g7" with another
// status, or with none, is recalled as a running match.
void MatchMaking::StateOnBusyWithStatus(const std::optional<std::string>& makingId,
                                        const std::optional<std::string>& matchId,
                                        const std::optional<std::string>& matchStatus) {
    const bool hasMatch = matchId && !matchId->empty();
    const bool hasMaking = makingId && !makingId->empty();
    if (!hasMatch && !hasMaking) {
        engine::Log::Warning("[MatchMaking] User is busy but no makingId or matchId provided.");
        ChangeState(MatchMakingState::ERROR, "UserBusy");
        ShowOk(BusyTitle, BusyText);
        return;
    }
    if (!hasMatch) {
        // makingId has a value here, because the check above has already dealt with both ids being
        // absent.
        engine::Log::Info("[MatchMaking] User is busy with an ongoing matchmaking (" + *makingId +
                          "). Waiting for next server event.");
        ChangeState(MatchMakingState::PENDING);
        return;
    }
    const std::string status = matchStatus.value_or("");
    if (status == "FINISHED" || status == "TIMEDOUT") {
        engine::Log::Warning("[MatchMaking] Match " + *matchId + " has stale/invalid status '" + status +
                             "'. Ignoring and continuing matchmaking.");
        // Going back to FREE first makes the move to MAKING on the reply a real change. If the
        // page stood in MAKING already, ChangeState would otherwise drop it.
        ChangeState(MatchMakingState::FREE);
        SendMake();
        return;
    }
    engine::Log::Info("[MatchMaking] User is busy with an active match (" + *matchId + ", status=" + status +
                      "). Recalling match state.");
    ChangeState(MatchMakingState::STARTED);
    if (socket_) {
        socket_->RequestMatchState({}, *matchId).Forget();
    }
}

void MatchMaking::OnSocketDisconnected() {
    // A lost connection counts as a failure only before a match has started. In STARTED the page
    // stays as it is and the connect listener asks for the state again, and after an error,
    // timeout or cancel the search is already over.
    if (currentState_ != MatchMakingState::FREE && currentState_ != MatchMakingState::MAKING &&
        currentState_ != MatchMakingState::PENDING) {
        return;
    }
    engine::Log::Warning("[MatchMaking] Socket disconnected during matchmaking.");
    ChangeState(MatchMakingState::ERROR, "SocketDisconnected");
    ShowOk(NetworkErrorTitle, DisconnectedText);
}

void MatchMaking::OnSocketError() {
    // When a disconnect and an error both report the same failure, the first moves the page to
    // ERROR and the second stops here, so one popup is shown.
    if (currentState_ != MatchMakingState::FREE && currentState_ != MatchMakingState::MAKING &&
        currentState_ != MatchMakingState::PENDING) {
        return;
    }
    engine::Log::Warning("[MatchMaking] Socket error during matchmaking.");
    ChangeState(MatchMakingState::ERROR, "SocketError");
    ShowOk(NetworkErrorTitle, SocketErrorText);
}

// The static lets the body run once however often this is called. The registered strings are the
// names templates use for the page and its view, so they have to stay in step with those
// templates.
void RegisterMatchMakingPage() {
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        foundation::RegisterWidgetComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<MatchMaking>("MatchMaking");
            Zolt::UI::Controller::PageFields(b);
            b.Field("view", &MatchMaking::view)
                .Field("localAvatarButton", &MatchMaking::localAvatarButton)
                .Field("opponentAvatarButton", &MatchMaking::opponentAvatarButton)
                .Method("CloseClicked", &MatchMaking::CloseClicked)
                .Method("OnCancelClicked", &MatchMaking::OnCancelClicked);
        }
        r.Register<MatchMakingView>("MatchMakingView")
            .Field("totalBet", &MatchMakingView::totalBet)
            .Field("cancelButton", &MatchMakingView::cancelButton)
            .Field("closeButton", &MatchMakingView::closeButton)
            .Field("freeModePrize", &MatchMakingView::freeModePrize)
            .Field("betModePrize", &MatchMakingView::betModePrize)
            .Field("usernameText", &MatchMakingView::usernameText)
            .Field("opponentNameText", &MatchMakingView::opponentNameText)
            .Field("playerCoins", &MatchMakingView::playerCoins)
            .Field("opponentCoins", &MatchMakingView::opponentCoins)
            .Field("tipsContainer", &MatchMakingView::tipsContainer)
            .Field("tipsText", &MatchMakingView::tipsText)
            .Field("gameTips", &MatchMakingView::gameTips);
        return true;
    }();
    (void)once;
}

} // namespace Morvix::UI::MatchMaking

namespace {

// The analytics listener follows the four matchmaking events from the start.
const bool followedByAnalytics = [] {
    using Listener = economy::AnalyticsEventListener;
    using Morvix::UI::MatchMaking::MatchMaking;
    // The bool exists so that its initialiser runs at program start-up. In a static library that
    // happens only if something else pulls this object file in, such as a call to
    // RegisterMatchMakingPage.
    Listener::AddSource(Listener::Follow(MatchMaking::OnMatchmakingStarted, &Listener::OnMatchmakingStarted));
    Listener::AddSource(Listener::Follow(MatchMaking::OnOpponentFound, &Listener::OnOpponentFound));
    Listener::AddSource(Listener::Follow(MatchMaking::OnMatchmakingFailed, &Listener::OnMatchmakingFailed));
    Listener::AddSource(Listener::Follow(MatchMaking::OnMatchmakingCanceled, &Listener::OnMatchmakingCanceled));
    return true;
}();

} // namespace

// The events are static, so without this reset a subscriber left behind by one test would still be
// called in the next.
const bool resetAfterEachTest =
    base::StaticResets::Add("MatchMaking", &Morvix::UI::MatchMaking::MatchMaking::ResetEvents);
