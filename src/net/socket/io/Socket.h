#pragma once

#include "engine/core/Event.h"
#include "net/socket/io/SocketOptions.h"

#include <functional>
#include <memory>
#include <string>

namespace net::socketio {

namespace detail {
struct ManagerCore;
}

class SocketManager;

// The root namespace's socket of a connection. Main thread only; every handler runs on the main thread.
//
// Events: the server's events by name, and the connection's own:
//   "connect" [], "disconnect" [reason], "error" [message] (a connection attempt failed or the server refused the
//   socket), "reconnecting" [attempt] (an attempt starts), "reconnect" [attempt] (an attempt succeeded),
//   "reconnect_failed" [] (every attempt failed).
// A handler receives the event's arguments as a JSON array. A failing handler is logged; the others still run.
class Socket {
public:
    using Handler = socketio::Handler;
    using AckHandler = socketio::AckHandler;

    engine::HandlerId On(const std::string& event, Handler handler);
    bool Off(const std::string& event, engine::HandlerId id);
    void Off(const std::string& event);
    void RemoveAllHandlers();

    // `args` is the array of arguments (a single value is sent as the one argument). Sent at once when connected,
    // else kept until the socket connects. Throws engine::InvalidOperationException for a reserved event name or
    // binary data (not supported).
    void Emit(const std::string& event, Json args = Json::array());
    // With an acknowledgement; without a time-out the handler waits as long as the connection lasts.
    void Emit(const std::string& event, Json args, AckHandler onAck);
    // With an acknowledgement and a time-out in real milliseconds: exactly one of the two handlers runs. A packet
    // that has not left when the time runs out is not sent.
    void Emit(const std::string& event, Json args, AckHandler onAck, int timeoutMs, std::function<void()> onTimeout);
    // Sent only when the socket is connected and nothing waits to be written; otherwise dropped (false).
    bool EmitVolatile(const std::string& event, Json args = Json::array());

    bool Connected() const;
    // The socket's id while connected, else empty.
    const std::string& Id() const;

    SocketManager& Manager();

private:
    friend class SocketManager;
    explicit Socket(SocketManager& manager, detail::ManagerCore& core) : manager_(manager), core_(core) {}

    SocketManager& manager_;
    detail::ManagerCore& core_;
};

} // namespace net::socketio
