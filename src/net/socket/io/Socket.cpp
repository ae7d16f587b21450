/*
 * Gives callers the event interface over a ManagerCore that the socket refers to but does not own.
 * An emit builds one event packet, registers an acknowledgement if one is wanted, and hands the
 * encoded frame to the core, which sends or queues it; EmitVolatile goes straight to the
 * connection instead. Subscriptions live in the core's handler map, which the core reads when it
 * raises an event.
 */
#include "net/socket/io/Socket.h"

#include "engine/core/Errors.h"
#include "net/socket/io/ManagerCore.h"

namespace net::socketio {
namespace {

// The name goes first and each element of an args array becomes an argument of its own: "move"
// with [1,2] gives ["move",1,2], and with 5 gives ["move",5]. To send an array as one argument,
// wrap it in another array.
Packet EventPacket(const std::string& event, Json args) {
    if (detail::IsReservedEvent(event)) {
        throw engine::InvalidOperationException("\"" + event + "\" is a reserved event name");
    }
    Packet p;
    p.type = PacketType::Event;
    p.data = Json::array();
    p.data.push_back(event);
    if (args.is_array()) {
        for (auto& item : args.get_ref<Json::array_t&>()) {
            p.data.push_back(std::move(item));
        }
    } else {
        p.data.push_back(std::move(args));
    }
    return p;
}

} // namespace

engine::HandlerId Socket::On(const std::string& event, Handler handler) {
    return core_.handlers[event].Subscribe(std::move(handler));
}

bool Socket::Off(const std::string& event, engine::HandlerId id) {
    auto it = core_.handlers.find(event);
    return it != core_.handlers.end() && it->second.Unsubscribe(id);
}

void Socket::Off(const std::string& event) {
    auto it = core_.handlers.find(event);
    if (it != core_.handlers.end()) {
        it->second.Clear();
    }
}

void Socket::RemoveAllHandlers() {
    // Cleared rather than erased: one of them may be running right now.
    for (auto& [name, e] : core_.handlers) {
        e.Clear();
    }
}

void Socket::Emit(const std::string& event, Json args) {
    core_.SendFrame(EncodeMessageFrame(EventPacket(event, std::move(args))), std::nullopt);
}

void Socket::Emit(const std::string& event, Json args, AckHandler onAck) {
    Packet p = EventPacket(event, std::move(args));
    RefuseBinary(p.data); // before an id is taken
    p.id = core_.RegisterAck(std::move(onAck), 0, nullptr);
    core_.SendFrame(EncodeMessageFrame(p), p.id);
}

void Socket::Emit(const std::string& event, Json args, AckHandler onAck, int timeoutMs,
                  std::function<void()> onTimeout) {
    Packet p = EventPacket(event, std::move(args));
    RefuseBinary(p.data);
    // RegisterAck starts a timer only when given a time-out handler, so an empty one is replaced
    // to keep timeoutMs in force.
    if (!onTimeout) {
        onTimeout = [] {};
    }
    p.id = core_.RegisterAck(std::move(onAck), timeoutMs, std::move(onTimeout));
    core_.SendFrame(EncodeMessageFrame(p), p.id);
}

bool Socket::EmitVolatile(const std::string& event, Json args) {
    Packet p = EventPacket(event, std::move(args));
    // Encoded before the connection check, so binary data throws even when the event would have
    // been dropped.
    std::string frame = EncodeMessageFrame(p);
    if (!core_.socketConnected || !core_.connection || !core_.connection->Writable()) {
        return false;
    }
    core_.connection->Send(std::move(frame));
    return true;
}

bool Socket::Connected() const {
    return core_.socketConnected;
}
const std::string& Socket::Id() const {
    return core_.socketId;
}
SocketManager& Socket::Manager() {
    return manager_;
}

} // namespace net::socketio
