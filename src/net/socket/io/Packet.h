#pragma once
// The two layers of the wire format: Engine.IO v4 packets (one per WebSocket text frame) and the Socket.IO v5
// packets they carry ("4" + "2[\"event\",...]"). Pure functions, safe on any input: decoding never throws.

#include "json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net::socketio {

using Json = pool::json::Json;

enum class EnginePacketType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

struct EnginePacket {
    EnginePacketType type = EnginePacketType::Noop;
    std::string_view data; // the rest of the frame after the type digit
};

// None for an empty frame or an unknown type digit.
std::optional<EnginePacket> DecodeEnginePacket(std::string_view frame);

// The server's open packet.
struct Handshake {
    std::string sid;
    int pingInterval = 25000; // ms
    int pingTimeout = 20000;  // ms
    std::int64_t maxPayload = 1000000;
};

// Requires "sid" and positive "pingInterval" and "pingTimeout"; "maxPayload" and "upgrades" are optional.
pool::json::Result<Handshake> ParseHandshake(std::string_view json);

enum class PacketType {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6
};

struct Packet {
    PacketType type = PacketType::Event;
    std::string nsp = "/";
    std::optional<std::int64_t> id; // acknowledgement id
    Json data;                      // null when the packet has no payload
    int attachments = 0;            // binary packets only
};

struct DecodedPacket {
    std::optional<Packet> packet;
    std::string error; // why the text is not a packet; empty on success
};

// Decodes the payload of an Engine.IO message. Checks the payload's shape for its type: an event is an array whose
// first element is a string, an acknowledgement an array, a connect an object or nothing, a connect error an object
// or a string, a disconnect nothing.
DecodedPacket DecodePacket(std::string_view text);

// The Engine.IO message frame for a packet ("4" + the Socket.IO encoding). Throws engine::InvalidOperationException
// for a binary packet or a payload that holds binary data: binary attachments are not supported.
std::string EncodeMessageFrame(const Packet& packet);

// True when the value, or anything inside it, is binary data.
bool ContainsBinary(const Json& value);
// Throws engine::InvalidOperationException when the value holds binary data.
void RefuseBinary(const Json& value);

} // namespace net::socketio
