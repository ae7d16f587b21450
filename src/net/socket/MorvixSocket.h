#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/task/Task.h"
#include "json/Json.h"
#include "net/socket/IGameProvider.h"
#include "net/socket/Match.h"
#include "net/socket/Matchmaking.h"
#include "net/socket/SocketAcknowledgements.h"
#include "net/socket/SocketRequestManager.h"
#include "net/socket/State.h"
#include "net/socket/Stats.h"
#include "net/socket/UpdateViewSocket.h"
#include "net/socket/UsersOnlineSocket.h"
#include "net/socket/io/SocketManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The client of the game server's match socket, one per process: the connection, the channels, the request
// queue, and the online transport of the match client. Main thread only; the connection does its I/O on its own
// thread and raises every handler here.
class MorvixSocket final : public match::IGameProvider, public std::enable_shared_from_this<MorvixSocket> {
public:
    using Json = pool::json::Json;
    using MorvixServerTime = ::MorvixServerTime;
    using InteractAcknowledgement = ::InteractAcknowledgement;
    using InteractAcknowledgementData = ::InteractAcknowledgementData;
    using Match = GameSockets::Match;
    using UpdateViewSocket = Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::UpdateViewSocket;
    using Stats = Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::Stats;
    using UsersOnlineSocket =
        Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::UsersOnlineSocket;

    // An emote or quick sentence from the opponent ("interact" push).
    struct InteractEvent {
        std::string pack;
        std::string item;
        std::string userId;
        POOL_JSON_FIELDS(pack, item, userId)
    };

    // The payload of the "errors" push.
    struct MorvixSocketException {
        std::string event;
        Json tag;
        int code = 0;
        std::string status;
        std::string message;
        std::string error;
        Json data;
        POOL_JSON_FIELDS(event, tag, code, status, message, error, data)
    };

    // The socket, made on first use from the network manager's configuration (a NetworkManager must exist by
    // then; without one the deployment settings give the address).
    static MorvixSocket& Instance();
    // The same object, for holders that keep it (the app state's game provider).
    static std::shared_ptr<MorvixSocket> Shared();
    // The socket when one was made, else null; never makes one.
    static std::shared_ptr<MorvixSocket> Existing() { return _instance; }
    // Closes and forgets the socket; the next Instance() builds a new one (tests, a changed base address).
    static void ResetInstance();

    ~MorvixSocket() override;
    MorvixSocket(const MorvixSocket&) = delete;
    MorvixSocket& operator=(const MorvixSocket&) = delete;

    // Connection events.
    engine::Event<> OnDisconnect;
    engine::Event<> OnConnect;
    engine::Event<> OnError;
    engine::Event<> OnReconnect;
    // The reconnection attempts are spent and the server is still away: the player is to be told. The socket
    // goes on trying at the longest delay until it connects (OnConnect) or is closed.
    engine::Event<> OnConnectionLost;
    bool ConnectionLost() const { return connectionLost_; }
    // The clock the connection's own waits (reconnection delays, acknowledgement time-outs) count, for sockets
    // made from now on; null for the engine's real-time clock. Tools that run the engine faster than real time
    // give the system clock.
    static void SetConnectionClock(const engine::Clock* clock) { connectionClock_ = clock; }
    // The server refused access; called with 403. Nothing in the client sets it.
    static inline std::function<void(int)> OnAccessBlockedError;
    static inline engine::Event<const InteractEvent&> OnInteract;
    static inline engine::Event<const GameSockets::PlayerMatchObjectives&> OnMatchObjectivesUpdated;

private:
    // Declared first: the channels and the queue hold its root socket.
    std::unique_ptr<net::socketio::SocketManager> manager;

public:
    std::shared_ptr<GameSockets::Matchmaking> matchmaking;
    std::shared_ptr<Match> match;
    GameSockets::State state;
    std::shared_ptr<UsersOnlineSocket> usersOnline;
    std::shared_ptr<Stats> stats;
    std::shared_ptr<UpdateViewSocket> updateView;
    std::unique_ptr<SocketRequestManager> socketRequests;

    bool IsConnected() const;
    net::socketio::ConnectionState SocketState() const;
    std::string socketID() const;
    net::socketio::SocketManager& socketManager() { return *manager; }

    // Removes every handler of the root socket and binds the server events; called before every connection.
    void InitSocket();
    void Connect();
    void Disconnect();

    // match::IGameProvider, in slot order.
    engine::HandlerId AddOnConnect(std::function<void()> handler) override { return OnConnect.Subscribe(handler); }
    void RemoveOnConnect(engine::HandlerId id) override { OnConnect.Unsubscribe(id); }
    engine::HandlerId AddOnDisconnect(std::function<void()> handler) override {
        return OnDisconnect.Subscribe(handler);
    }
    void RemoveOnDisconnect(engine::HandlerId id) override { OnDisconnect.Unsubscribe(id); }
    void SetMatch(std::shared_ptr<Match> value) override { match = std::move(value); }
    Match* GetMatch() const override { return match.get(); }
    bool IsOnline() const override { return true; }
    void SetUpdateView(std::shared_ptr<UpdateViewSocket> value) override { updateView = std::move(value); }
    UpdateViewSocket* GetUpdateView() const override { return updateView.get(); }
    void SendLeaveRequest(match::AckCallback callback) override;
    void SendReadyRequest(const std::string& sign, const std::string& tournamentId, const std::string& matchId,
                          match::AckCallback callback) override;
    engine::Task<void> SendMoveWithTimeout(const GameSockets::PoolShot& shot, match::AckCallback callback) override;
    engine::Task<void> SendBotMoveWithTimeout(const GameSockets::PoolShot& shot,
                                              match::AckCallback callback) override;
    engine::Task<void> InteractWithTimeout(const std::string& pack, const std::string& item,
                                           std::function<void(const InteractAcknowledgement*)> callback) override;
    void SendBroadcast(const GameSockets::CastRoot& castRoot) override;
    engine::Task<void> RequestMatchState(match::MatchRootCallback callback, const std::string& matchId) override;
    bool CheckAck(const Json& data, std::string& error, match::MatchRootPtr& matchData, bool& forceRetry) override;
    bool CheckAck(const Json& data, std::string& error, match::MatchRootPtr& matchData) override;
    void GetServerTime(std::function<void(const MorvixServerTime&)> callback) override;

    // The voice control's interaction when the microphone is switched on; not part of the transport seam.
    engine::Task<void> SendVoiceInteract(const std::string& voiceItem,
                                         std::function<void(const InteractAcknowledgement*)> callback);

    // The interaction acknowledgement read from its dictionary; none for none or an unreadable one.
    static std::optional<InteractAcknowledgement> ParseInteractAck(const Json& response);
    // Merges the consumables an accepted interaction reports into the stored list.
    static void UpdateConsumablesFromAck(const Json& response, const InteractAcknowledgement* ack);
    // Raises OnMatchObjectivesUpdated for an accepted interaction that reports objectives.
    static void UpdateMatchObjectivesFromAck(const InteractAcknowledgement* ack);
    // The "interact" push.
    static void HandleInteract(const Json& data);
    // The remembered matches after a recall, by the recalled match's status.
    static void ApplyRecallStatus(Match& channel, const GameSockets::MatchRoot& data);

    // The server's time as Unix milliseconds; none for an unreadable text.
    static std::optional<std::int64_t> ToUnixTimeMilliseconds(const MorvixServerTime& time);

private:
    explicit MorvixSocket(const std::string& url);

    // Sends one shot of either kind; `action`, `key` and the log texts differ.
    engine::Task<void> SendMove(GameSockets::PoolShot shot, match::AckCallback callback, bool bot);
    engine::Task<void> Interact(std::string pack, std::string item, bool voice,
                                std::function<void(const InteractAcknowledgement*)> callback);
    engine::Task<void> RunReady(std::string sign, std::string tournamentId, std::string matchId,
                                match::AckCallback callback);
    engine::Task<void> RunLeave(match::AckCallback callback);
    // Sets the route context's app state's game provider to this socket.
    void BecomeGameProvider();
    void OnServerEvent(const std::string& event, const Json& args);

    // The channel the state channel hands its matches to, kept alive when another one is set.
    std::shared_ptr<Match> stateMatch_;
    bool connectionLost_ = false;
    static inline std::shared_ptr<MorvixSocket> _instance;
    static inline const engine::Clock* connectionClock_ = nullptr;
};
