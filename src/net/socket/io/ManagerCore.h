/*
 * Holds what one connection needs across its attempts: the transport, the retry state, the event
 * handlers, pending acknowledgements and frames waiting for the socket. The Engine.IO half (state,
 * handshake) opens first, and the Socket.IO half (socketConnected, socketId) follows once the
 * server accepts the socket. Callbacks from the transport arrive with the generation they were
 * started under and are dropped when it no longer matches.
 */
#pragma once
// The connection's state on the main thread, shared by SocketManager and its root Socket. Internal.

#include "engine/core/Event.h"
#include "engine/task/CancellationToken.h"
#include "net/socket/io/Backoff.h"
#include "net/socket/io/Packet.h"
#include "net/socket/io/SocketOptions.h"
#include "net/socket/io/SocketUrl.h"
#include "net/socket/io/WebSocketTransport.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace net::socketio::detail {

// The connection's own event names, which neither side may use for its events.
bool IsReservedEvent(std::string_view name);

struct ManagerCore : std::enable_shared_from_this<ManagerCore> {
    ManagerCore(std::string url, ManagerOptions options);
    ~ManagerCore();

    // Manager
    void Open();
    void Close();
    void StartAttempt();
    void Reconnect();
    void OnEngineOpen(std::uint64_t generation, Handshake handshake);
    void OnMessage(std::uint64_t generation, std::string text);
    void OnClosed(std::uint64_t generation, std::string reason, bool engineOpened);
    void OnOpenFailed(const std::string& reason);
    void CloseTransport(const std::string& reason);

    // Socket
    void HandlePacket(Packet packet);
    void OnSocketConnected(std::string id);
    void OnSocketClosed(const std::string& reason);
    void Raise(const std::string& event, const Json& args);
    void SendFrame(std::string frame, std::optional<std::int64_t> ackId);
    std::int64_t RegisterAck(AckHandler onAck, int timeoutMs, std::function<void()> onTimeout);
    void DropUntimedAcks();

    std::string url;
    std::optional<SocketUrl> parsed;
    std::string urlError;
    ManagerOptions options;
    Backoff backoff;
    int lateAttempts = 0; // attempts after the budget was spent (keepTrying)

    std::unique_ptr<IoThread> io;
    std::shared_ptr<WebSocketConnection> connection;
    // Raised for every attempt and every close, so work posted by an earlier transport carries an
    // old number and is ignored.
    std::uint64_t generation = 0;
    ConnectionState state = ConnectionState::Closed;
    bool reconnecting = false;
    // Set by Close and by a server refusal or disconnect; only Open clears it.
    bool skipReconnect = false;
    std::optional<Handshake> handshake;
    engine::CancellationTokenSource reconnectTimer;
    std::string noSession;

    // Whether the socket is wanted, as opposed to socketConnected, which says the server has
    // accepted it.
    bool socketActive = false;
    bool socketConnected = false;
    std::string socketId;
    std::map<std::string, engine::Event<const Json&>, std::less<>> handlers;
    std::int64_t nextAckId = 0;
    struct PendingAck {
        AckHandler onAck;
        std::function<void()> onTimeout;
        // Empty for an acknowledgement without a time-out, which is what DropUntimedAcks looks
        // for.
        std::optional<engine::CancellationTokenSource> timer;
    };
    std::unordered_map<std::int64_t, PendingAck> acks;
    struct Buffered {
        std::string frame;
        // Lets a time-out remove the frame while it still waits here.
        std::optional<std::int64_t> ackId;
    };
    std::deque<Buffered> sendBuffer;
};

} // namespace net::socketio::detail
