#pragma once
// Two clients and one authoritative server table in one process. Each client is the real headless match core
// (CoreView over the table, tick, shot sender and reconciliation) with its own transport link; the server plays
// every accepted shot on its own table and answers with the match state it produced, as the game server does.
// The test decides what reaches whom and when: acknowledgements, played pushes, refusals, state replies.

#include "tests/match/support/CoreView.h"

#include "net/socket/IGameProvider.h"
#include "net/socket/Match.h"
#include "net/socket/UpdateViewSocket.h"
#include "sim/game/PoolGameManager.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace match::testing {

// One client's transport: requests wait here until the harness answers them.
class PeerLink final : public IGameProvider {
public:
    struct Move {
        GameSockets::PoolShot shot;
        AckCallback callback;
        bool isBot = false;
    };

    std::deque<Move> moves;
    std::deque<MatchRootCallback> stateRequests;
    std::vector<GameSockets::CastRoot> casts;
    std::vector<std::string> requestedMatchIds;

    // The view channel records the pages the client reports.
    class RecordingView final : public UpdateViewSocket {
    public:
        std::vector<std::pair<std::string, std::string>> pages;
        void SendPage(const std::string& page, const pool::json::Json& id,
                      std::function<void(const UpdateViewRoot&)>) override {
            pages.emplace_back(page, pool::json::Dump(id));
        }
    };

    PeerLink() : match_(std::make_shared<GameSockets::Match>()), updateView_(std::make_shared<RecordingView>()) {}

    engine::HandlerId AddOnConnect(std::function<void()> handler) override { return onConnect.Subscribe(handler); }
    void RemoveOnConnect(engine::HandlerId id) override { onConnect.Unsubscribe(id); }
    engine::HandlerId AddOnDisconnect(std::function<void()> handler) override {
        return onDisconnect.Subscribe(handler);
    }
    void RemoveOnDisconnect(engine::HandlerId id) override { onDisconnect.Unsubscribe(id); }
    RecordingView* View() const { return dynamic_cast<RecordingView*>(updateView_.get()); }

    engine::Event<> onConnect;
    engine::Event<> onDisconnect;
    int leaveRequests = 0;

    void SetMatch(std::shared_ptr<GameSockets::Match> value) override { match_ = std::move(value); }
    GameSockets::Match* GetMatch() const override { return match_.get(); }
    void SetUpdateView(std::shared_ptr<UpdateViewSocket> value) override { updateView_ = std::move(value); }
    UpdateViewSocket* GetUpdateView() const override { return updateView_.get(); }
    void SendLeaveRequest(AckCallback callback) override {
        ++leaveRequests;
        if (callback) {
            callback(Acknowledgement());
        }
    }
    void SendReadyRequest(const std::string&, const std::string&, const std::string&, AckCallback) override {}
    engine::Task<void> SendMoveWithTimeout(const GameSockets::PoolShot& shot, AckCallback callback) override;
    engine::Task<void> SendBotMoveWithTimeout(const GameSockets::PoolShot& shot, AckCallback callback) override;
    engine::Task<void> InteractWithTimeout(const std::string&, const std::string&,
                                           std::function<void(const InteractAcknowledgement*)> callback) override;
    void SendBroadcast(const GameSockets::CastRoot& cast) override { casts.push_back(cast); }
    engine::Task<void> RequestMatchState(MatchRootCallback callback, const std::string& matchId) override;
    bool CheckAck(const Acknowledgement& data, std::string& error, MatchRootPtr& matchData, bool& forceRetry) override;
    bool CheckAck(const Acknowledgement& data, std::string& error, MatchRootPtr& matchData) override;
    void GetServerTime(std::function<void(const MorvixServerTime&)> callback) override;

private:
    std::shared_ptr<GameSockets::Match> match_;
    std::shared_ptr<UpdateViewSocket> updateView_;
};

// The authority: its current match and the table it plays shots on (loaded fresh from the state each time, as
// the stand-in server does with pooltool).
class ServerTable {
public:
    explicit ServerTable(MatchRootPtr start) : current(std::move(start)) {}

    // Plays `shot` on the current state and makes the next state ("PLAYED", the shot as its last move).
    MatchRootPtr Play(const GameSockets::PoolShot& shot);

    MatchRootPtr current;
    std::vector<MatchRootPtr> history; // every state it made, in order
};

class TwoPeerHarness {
public:
    struct Peer {
        std::string userId;
        engine::Ref<GameplayModel> model;
        std::unique_ptr<PeerLink> link;
        std::unique_ptr<CoreView> view;
        sim::PoolGameManager& Table() const { return *view->gameManager; }
    };

    // Both clients set up on `start` (players "p1" index 1 and "p2" index 2).
    explicit TwoPeerHarness(MatchRootPtr start);
    ~TwoPeerHarness();

    // The server takes the oldest shot `from` sent: plays it, acknowledges it to the sender and, unless told
    // otherwise, pushes the played state to the other peer. Returns the new state.
    MatchRootPtr Accept(Peer& from, bool pushToOther = true);
    // The server refuses the oldest shot `from` sent, with `error`, and keeps its state.
    void Refuse(Peer& from, const std::string& error);
    // A played push of `state` to `to`, as the match channel hands it on.
    void Push(Peer& to, MatchRootPtr state);
    // Answers every state request `from` has made with the server's current state.
    int AnswerStateRequests(Peer& from);
    Peer& Other(const Peer& p) { return &p == &a ? b : a; }

    ServerTable server;
    Peer a;
    Peer b;
};

} // namespace match::testing
