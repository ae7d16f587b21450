/*
 * Turns wire text into checked packets and packets back into wire text. Decoding takes two steps:
 * DecodeEnginePacket strips the transport's type digit, then DecodePacket reads the remaining
 * message field by field from left to right. ShapeFits runs before a decoded packet is returned,
 * so callers can rely on the payload's form. Encoding works in the same field order but reports
 * binary content by throwing.
 */
#include "net/socket/io/Packet.h"

#include "engine/core/Errors.h"

#include <limits>

namespace net::socketio {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

DecodedPacket Fail(std::string error) {
    return DecodedPacket{std::nullopt, std::move(error)};
}

// HandlePacket leans on these rules: it takes the first element of an event as its name without
// testing it.
bool ShapeFits(PacketType type, const Json& data) {
    switch (type) {
    case PacketType::Connect:
        return data.is_null() || data.is_object();
    case PacketType::Disconnect:
        return data.is_null();
    case PacketType::ConnectError:
        return data.is_object() || data.is_string();
    case PacketType::Event:
    case PacketType::BinaryEvent:
        // The empty check must come before front(), which is undefined on an empty array.
        return data.is_array() && !data.empty() && data.front().is_string();
    case PacketType::Ack:
    case PacketType::BinaryAck:
        return data.is_array();
    }
    return false;
}

} // namespace

std::optional<EnginePacket> DecodeEnginePacket(std::string_view frame) {
    if (frame.empty() || frame[0] < '0' || frame[0] > '6') {
        return std::nullopt;
    }
    // For 42["a"] this gives Message with the data 2["a"]. The data is a view into the frame and
    // must not outlive it.
    return EnginePacket{static_cast<EnginePacketType>(frame[0] - '0'), frame.substr(1)};
}

pool::json::Result<Handshake> ParseHandshake(std::string_view json) {
    auto parsed = pool::json::ParseJson(json);
    if (!parsed.Ok()) {
        return parsed.GetError();
    }
    const Json& j = parsed.Value();
    if (!j.is_object()) {
        return pool::json::Error{"", "the open packet is not an object"};
    }
    Handshake h;
    auto sid = j.find("sid");
    if (sid == j.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) {
        return pool::json::Error{"sid", "missing"};
    }
    h.sid = sid->get<std::string>();
    // Leaves the default in place when an optional key is absent, but a key that is present must
    // be valid even then. The upper limit follows the target's type: 3000000000 is refused for
    // pingInterval, an int, and accepted for maxPayload.
    auto readPositive = [&](const char* key, auto& out, bool required) -> std::optional<pool::json::Error> {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) {
                return pool::json::Error{key, "missing"};
            }
            return std::nullopt;
        }
        using T = std::remove_reference_t<decltype(out)>;
        if (!it->is_number_integer() || it->template get<std::int64_t>() <= 0 ||
            it->template get<std::int64_t>() > std::numeric_limits<T>::max()) {
            return pool::json::Error{key, "expected a positive integer"};
        }
        out = static_cast<T>(it->template get<std::int64_t>());
        return std::nullopt;
    };
    if (auto e = readPositive("pingInterval", h.pingInterval, true)) {
        return *e;
    }
    if (auto e = readPositive("pingTimeout", h.pingTimeout, true)) {
        return *e;
    }
    if (auto e = readPositive("maxPayload", h.maxPayload, false)) {
        return *e;
    }
    return h;
}

DecodedPacket DecodePacket(std::string_view text) {
    if (text.empty()) {
        return Fail("empty packet");
    }
    if (text[0] < '0' || text[0] > '6') {
        return Fail("unknown packet type");
    }
    Packet p;
    p.type = static_cast<PacketType>(text[0] - '0');
    std::size_t i = 1;
    if (p.type == PacketType::BinaryEvent || p.type == PacketType::BinaryAck) {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        // At least one digit and at most six, ended by a dash. The largest count is 999999, so
        // std::stoi below cannot overflow.
        if (i == start || i >= text.size() || text[i] != '-' || i - start > 6) {
            return Fail("illegal attachments");
        }
        p.attachments = std::stoi(std::string(text.substr(start, i - start)));
        ++i;
    }
    if (i < text.size() && text[i] == '/') {
        const std::size_t start = i;
        while (i < text.size() && text[i] != ',') {
            ++i;
        }
        // Without a comma the namespace runs to the end of the text, leaving no id and no payload.
        p.nsp = std::string(text.substr(start, i - start));
        if (i < text.size()) {
            ++i; // the comma
        }
    }
    if (i < text.size() && IsDigit(text[i])) {
        std::int64_t id = 0;
        while (i < text.size() && IsDigit(text[i])) {
            const int digit = text[i] - '0';
            // Tested before multiplying, since signed overflow is undefined. After
            // 922337203685477580 a digit 7 still fits, giving the largest 64-bit value, and an 8
            // is refused.
            if (id > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
                return Fail("acknowledgement id out of range");
            }
            id = id * 10 + digit;
            ++i;
        }
        p.id = id;
    }
    if (i < text.size()) {
        auto parsed = pool::json::ParseJson(text.substr(i));
        if (!parsed.Ok()) {
            return Fail("invalid payload");
        }
        p.data = std::move(parsed.Value());
    }
    // Also judges a packet without a payload: its data is null, which suits a connect or
    // disconnect but not an event or acknowledgement.
    if (!ShapeFits(p.type, p.data)) {
        return Fail("invalid payload");
    }
    return DecodedPacket{std::move(p), {}};
}

bool ContainsBinary(const Json& value) {
    if (value.is_binary()) {
        return true;
    }
    if (value.is_structured()) {
        for (const auto& item : value) {
            if (ContainsBinary(item)) {
                return true;
            }
        }
    }
    return false;
}

void RefuseBinary(const Json& value) {
    if (ContainsBinary(value)) {
        throw engine::InvalidOperationException("Binary data cannot be sent: binary attachments are not supported.");
    }
}

std::string EncodeMessageFrame(const Packet& packet) {
    if (packet.type == PacketType::BinaryEvent || packet.type == PacketType::BinaryAck) {
        throw engine::InvalidOperationException("Binary packets cannot be sent: binary attachments are not supported.");
    }
    RefuseBinary(packet.data);
    // An event ["a"] with id 7 in the root namespace becomes 427["a"]: message, event, id,
    // payload. The root namespace itself is not written.
    std::string out = "4";
    out += static_cast<char>('0' + static_cast<int>(packet.type));
    if (!packet.nsp.empty() && packet.nsp != "/") {
        out += packet.nsp;
        out += ',';
    }
    if (packet.id) {
        out += std::to_string(*packet.id);
    }
    if (!packet.data.is_null()) {
        out += pool::json::Dump(packet.data);
    }
    return out;
}

} // namespace net::socketio
