// The wire format of the match socket: whatever a server sends, decoding never crashes, and what decodes as a packet
// encodes back to the same packet.
#include "net/socket/io/Packet.h"
#include "net/socket/io/SocketUrl.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace net::socketio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view frame(reinterpret_cast<const char*>(data), size);
    if (auto engine = DecodeEnginePacket(frame)) {
        if (engine->type == EnginePacketType::Open) {
            (void)ParseHandshake(engine->data);
        }
        if (engine->type == EnginePacketType::Message) {
            DecodedPacket decoded = DecodePacket(engine->data);
            if (decoded.packet && decoded.packet->type != PacketType::BinaryEvent &&
                decoded.packet->type != PacketType::BinaryAck) {
                const std::string again = EncodeMessageFrame(*decoded.packet);
                DecodedPacket back = DecodePacket(std::string_view(again).substr(1));
                if (!back.packet || back.packet->type != decoded.packet->type ||
                    back.packet->nsp != decoded.packet->nsp || back.packet->id != decoded.packet->id ||
                    back.packet->data != decoded.packet->data) {
                    std::abort();
                }
            }
        }
    }
    (void)SocketUrl::Parse(frame);
    return 0;
}
