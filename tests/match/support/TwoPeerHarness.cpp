/*
 * Runs an online match between two clients without a network. A client's shot waits in its
 * PeerLink until the test calls Accept or Refuse; Accept has ServerTable simulate it from the
 * current state, acknowledges the sender and can push the result to the other peer. State requests
 * wait in the same way for AnswerStateRequests. States handed to a view are fresh copies, so each
 * client works on its own MatchRoot object.
 */
#include "tests/match/support/TwoPeerHarness.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/view/GameplayModel.h"
#include "net/socket/MorvixExtensions.h"
#include "net/socket/SocketAcknowledgements.h"
#include "sim/game/LiveOrder.h"

#include <gtest/gtest.h>

namespace match::testing {

namespace {

// The ack flag is true even for a refusal: it is the error text that makes CheckAck return false.
// An empty error is sent as an empty value, not as an empty string.
Acknowledgement AckOf(const GameSockets::MatchRoot* data, const std::string& error) {
    Acknowledgement ack = Acknowledgement::object();
    ack["ack"] = true;
    ack["data"] = data ? pool::json::ToJson(*data) : Acknowledgement();
    ack["error"] = error.empty() ? Acknowledgement() : Acknowledgement(error);
    return ack;
}

MatchRootPtr Copy(const MatchRootPtr& root) { return std::make_shared<GameSockets::MatchRoot>(*root); }

} // namespace

// The task completes at once, which only means the shot is queued. The callback runs later, when
// the test accepts or refuses it.
engine::Task<void> PeerLink::SendMoveWithTimeout(const GameSockets::PoolShot& shot, AckCallback callback) {
    moves.push_back({shot, std::move(callback), false});
    return engine::CompletedTask();
}

engine::Task<void> PeerLink::SendBotMoveWithTimeout(const GameSockets::PoolShot& shot, AckCallback callback) {
    moves.push_back({shot, std::move(callback), true});
    return engine::CompletedTask();
}

engine::Task<void> PeerLink::InteractWithTimeout(const std::string&, const std::string&,
                                                 std::function<void(const InteractAcknowledgement*)>) {
    return engine::FromException(std::make_exception_ptr(engine::NotImplementedException()));
}

engine::Task<void> PeerLink::RequestMatchState(MatchRootCallback callback, const std::string& matchId) {
    stateRequests.push_back(std::move(callback));
    requestedMatchIds.push_back(matchId);
    return engine::CompletedTask();
}

// Sets all three outputs on every path. A reply that cannot be parsed gives its parse error, no
// match data and no retry. A refusal with the error "late" returns false yet still fills
// matchData, so the caller can go back to the server's state.
bool PeerLink::CheckAck(const Acknowledgement& data, std::string& error, MatchRootPtr& matchData, bool& forceRetry) {
    auto ack = pool::json::Read<GameSockets::MatchPlayAcknowledgement>(data);
    forceRetry = false;
    matchData = nullptr;
    if (!ack.Ok()) {
        error = ack.GetError().Text();
        return false;
    }
    error = ack.Value().error;
    if (ack.Value().data) {
        forceRetry = ack.Value().data->forceRetry;
        matchData = std::make_shared<GameSockets::MatchRoot>(*ack.Value().data);
    }
    return ack.Value().ack && error.empty();
}

bool PeerLink::CheckAck(const Acknowledgement& data, std::string& error, MatchRootPtr& matchData) {
    bool forceRetry = false;
    return CheckAck(data, error, matchData, forceRetry);
}

// Answers at once from the process's own offset clock, so both peers and the server table share
// one time.
void PeerLink::GetServerTime(std::function<void(const MorvixServerTime&)> callback) {
    if (callback) {
        callback(MorvixServerTime(true, "", std::to_string(MorvixExtensions::UTCNowWithOffset())));
    }
}

// Simulates the shot on a new table loaded from the current state, so nothing carries over between
// shots except that state. If it does not load, the test fails and the current state is returned
// unchanged.
MatchRootPtr ServerTable::Play(const GameSockets::PoolShot& shot) {
    sim::PoolGameManager table("Online");
    if (auto loaded = table.LoadMatchState(*current); !loaded.Ok()) {
        ADD_FAILURE() << "server state does not load: " << loaded.GetError().Text();
        return current;
    }
    sim::FollowListedOrder(table, *current->state->onTableBalls);
    // The shot carries its own cue ball position, which replaces the one in the state before the
    // strike.
    table.cueBall->Position = sim::F64Vec3(shot.cueBallX, shot.cueBallY, std::int64_t{0});
    table.StrikeCueBall(sim::F64Vec2(shot.shotDirectionX, shot.shotDirectionY), sim::F64(shot.topSpin),
                        sim::F64(shot.sideSpin));
    // The cap ends the loop even if the balls never settle; the state is then built from wherever
    // they are.
    for (int i = 0; table.onShot && i < 60000; ++i) {
        table.Update();
    }
    const std::int64_t now = MorvixExtensions::UTCNowWithOffset();
    MatchRootPtr next = MatchRootBuilder::BuildFromBaseline(*current, table, table.turnPlayer->index, now, now, nullptr);
    next->status = "PLAYED";
    next->statusRecall = "PLAYED";
    // Taken from the old state, so it must be read before current is replaced; the turn in the new
    // state comes from the table after the shot.
    next->whoPlayed = current->nowPlaying;
    next->state->lastPerformedMove = shot;
    current = next;
    history.push_back(next);
    return Copy(next);
}

// The model and link are made before the view, which receives raw pointers to both. Peer a is "p1"
// and peer b is "p2".
TwoPeerHarness::TwoPeerHarness(MatchRootPtr start) : server(start) {
    for (Peer* p : {&a, &b}) {
        p->userId = p == &a ? "p1" : "p2";
        engine::GameObject* go = engine::GameObject::Create("Peer " + p->userId);
        p->model = go->AddComponent<GameplayModel>();
        p->link = std::make_unique<PeerLink>();
        p->view = std::make_unique<CoreView>(GameMode::Online, p->model.Get(), p->link.get(), p->userId);
        p->view->InitializeGame(Copy(start));
    }
}

// The view goes first because it points at the model, whose game object is destroyed next. The
// model may already be gone, hence the test.
TwoPeerHarness::~TwoPeerHarness() {
    for (Peer* p : {&a, &b}) {
        p->view.reset();
        engine::Object::Destroy(p->model.Get() ? p->model->GetGameObject() : nullptr);
    }
}

// The shot leaves the queue before its callback runs, so a shot sent from inside the callback
// waits for the next Accept. The sender hears before the other peer does.
MatchRootPtr TwoPeerHarness::Accept(Peer& from, bool pushToOther) {
    if (from.link->moves.empty()) {
        ADD_FAILURE() << from.userId << " sent no shot";
        return server.current;
    }
    PeerLink::Move move = std::move(from.link->moves.front());
    from.link->moves.pop_front();
    MatchRootPtr state = server.Play(move.shot);
    move.callback(AckOf(state.get(), ""));
    if (pushToOther) {
        Push(Other(from), state);
    }
    return state;
}

// The server table is not touched, but the reply still carries its current state along with the
// error.
void TwoPeerHarness::Refuse(Peer& from, const std::string& error) {
    if (from.link->moves.empty()) {
        ADD_FAILURE() << from.userId << " sent no shot";
        return;
    }
    PeerLink::Move move = std::move(from.link->moves.front());
    from.link->moves.pop_front();
    move.callback(AckOf(server.current.get(), error));
}

void TwoPeerHarness::Push(Peer& to, MatchRootPtr state) { to.view->MatchStateProxy(Copy(state)); }

// The queue is checked again after each callback, so a request made while answering is answered
// and counted too.
int TwoPeerHarness::AnswerStateRequests(Peer& from) {
    int answered = 0;
    while (!from.link->stateRequests.empty()) {
        MatchRootCallback callback = std::move(from.link->stateRequests.front());
        from.link->stateRequests.pop_front();
        callback(Copy(server.current));
        ++answered;
    }
    return answered;
}

} // namespace match::testing
