/*
 * Turns the game provider's connection and match events into calls on the root view. The
 * constructor subscribes, and Cleanup, which the destructor also runs, takes the subscriptions
 * back once. Played shots and the state requested on a new connection both go to MatchStateProxy,
 * while a time-out touches only the clocks and the connection flag. Casts feed the replay, and the
 * end of this match starts a routine that lets a running shot finish before the result is shown.
 */
#include "match/view/NetworkSyncModule.h"

#include "engine/core/Log.h"
#include "match/cast/CastVisualizer.h"
#include "match/view/GameplayModel.h"
#include "match/view/PoolGameView.h"
#include "match/view/TimerManager.h"
#include "net/socket/Match.h"
#include "sim/game/PoolGameManager.h"

namespace match {

namespace {

// A match's identity: its id, or its tournament match id when the id is empty.
const std::string& IdOf(const GameSockets::MatchRoot& root) {
    return root.matchId.empty() ? root.tournamentMatchId : root.matchId;
}

} // namespace

NetworkSyncModule::NetworkSyncModule(PoolGameView& view, IGameProvider& gameProvider)
    : view(view), gameProvider(gameProvider) {
    connect_ = gameProvider.AddOnConnect([this] { OnNewConnection(); });
    disconnect_ = gameProvider.AddOnDisconnect([this] { OnDisconnect(); });
    // Without a channel only the connection events are heard. The handlers hold a bare pointer to
    // this module, so they must be removed before it goes.
    if (GameSockets::Match* channel = gameProvider.GetMatch()) {
        cast_ = channel->OnMatchCast.Subscribe([this](const GameSockets::CastRoot& c) { OnServerCast(c); });
        timeout_ = channel->OnMatchTimeout.Subscribe([this](const GameSockets::MatchRoot& r) { OnServerTimeout(r); });
        end_ = channel->OnMatchEnd.Subscribe([this](const GameSockets::MatchRoot& r) { OnMatchEndOnServer(r); });
        played_ = channel->OnMatchPlayed.Subscribe([this](const GameSockets::MatchRoot& r) { OnServerPlayed(r); });
    }
    subscribed_ = true;
}

NetworkSyncModule::~NetworkSyncModule() { Cleanup(); }

void NetworkSyncModule::Cleanup() {
    if (!subscribed_) {
        return;
    }
    // Cleared first, so the destructor does nothing after an explicit Cleanup.
    subscribed_ = false;
    gameProvider.RemoveOnConnect(connect_);
    gameProvider.RemoveOnDisconnect(disconnect_);
    if (GameSockets::Match* channel = gameProvider.GetMatch()) {
        channel->OnMatchCast.Unsubscribe(cast_);
        channel->OnMatchTimeout.Unsubscribe(timeout_);
        channel->OnMatchEnd.Unsubscribe(end_);
        channel->OnMatchPlayed.Unsubscribe(played_);
    }
}

void NetworkSyncModule::OnNewConnection() {
    disconnected = false;
    // The reply may come after the scene is left (the socket outlives it): it is dropped then.
    engine::Ref<PoolGameView> v(&view);
    gameProvider
        .RequestMatchState(
            [v](MatchRootPtr root) {
                if (PoolGameView* alive = v.Get()) {
                    alive->MatchStateProxy(std::move(root));
                }
            },
            view.viewMatchId)
        .Forget();
}

void NetworkSyncModule::OnServerPlayed(const GameSockets::MatchRoot& root) {
    if (TimerManager* timers = view.GetTimerManager()) {
        timers->Reset();
    }
    view.UpdateTimers(root, "");
    // Another player's shot: the aim they streamed before it is over.
    const GameplayModel* model = view.GetGameplayModel();
    const std::optional<int> mine = model != nullptr ? model->myServerIndex : std::nullopt;
    // With local index 0, a shot by 0 leaves the replay alone and one by 1 stops it. A watcher's
    // -1 matches neither player, so both stop it.
    if (root.whoPlayed != mine) {
        if (CastVisualizer* replay = view.GetCastVisualizer()) {
            replay->Stop();
        }
    }
    // Copied because the state is handed on as a shared pointer that can outlast the event's
    // reference.
    view.MatchStateProxy(std::make_shared<GameSockets::MatchRoot>(root));
}

void NetworkSyncModule::OnServerTimeout(const GameSockets::MatchRoot& root) {
    if (TimerManager* timers = view.GetTimerManager()) {
        timers->Reset();
    }
    disconnected = false;
    view.UpdateTimers(root, "timeout");
}

bool NetworkSyncModule::IsCurrentMatchFinishEvent(const GameSockets::MatchRoot* root) const {
    if (root == nullptr) {
        return false;
    }
    const std::string& incoming = IdOf(*root);
    if (incoming.empty()) {
        return false;
    }
    // The viewed match's id stands in when the view has no match id of its own. Two empty ids
    // never count as a match.
    const std::string& mine = view.matchId.empty() ? view.viewMatchId : view.matchId;
    return !mine.empty() && incoming == mine;
}

void NetworkSyncModule::OnMatchEndOnServer(const GameSockets::MatchRoot& root) {
    // Checked before the flag is set, so the end of another match does not use up this one's.
    if (!IsCurrentMatchFinishEvent(&root) || EndMatchCalled) {
        return;
    }
    EndMatchCalled = true; // before the first wait: a second event meanwhile is ignored
    routines_.Start(EndMatch(std::make_shared<GameSockets::MatchRoot>(root)));
}

engine::Routine NetworkSyncModule::EndMatch(MatchRootPtr root) {
    // A missing table counts as ready. The view is asked again on each check and after the wait,
    // so no table pointer is kept across it.
    co_await engine::WaitFor([this] { return view.GameManager() == nullptr || !view.GameManager()->onShot; });
    if (sim::PoolGameManager* table = view.GameManager()) {
        table->winner = root->winner;
    }
    view.StopTimers();
    view.ShowMatchEnd(root.get());
    // The routine's own shared pointer keeps the root alive through this pause, for the result
    // page that follows.
    co_await engine::WaitForSeconds(1.4f);
    view.GotoMatchResult(root);
}

void NetworkSyncModule::OnServerCast(const GameSockets::CastRoot& cast) {
    const sim::PoolGameManager* table = view.GameManager();
    // Casts that arrive during a shot are dropped, not queued.
    if (table == nullptr || table->onShot) {
        return;
    }
    const GameplayModel* model = view.GetGameplayModel();
    // No model, no index yet and -1 all count as watching, and a watcher's casts skip the echo
    // test below.
    const bool watching = model == nullptr || !model->myServerIndex || *model->myServerIndex == -1;
    if (!watching && cast.userId == view.userId) {
        return; // the own stream echoed back
    }
    if (!view.IsMyTurn()) {
        if (CastVisualizer* replay = view.GetCastVisualizer()) {
            replay->OnServerCast(cast);
        }
    }
}

} // namespace match
