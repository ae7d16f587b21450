#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Morvix::MorvixApp::Network::Voice::Media {

// One RTP packet (RFC 3550) as far as an audio stream needs it: header fields and the payload.
struct RtpPacket {
    bool marker = false;
    std::uint8_t payloadType = 0;
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0;
    std::vector<std::uint8_t> payload;

    std::vector<std::uint8_t> Serialize() const;
    // Nothing for a datagram that is not a well-formed RTP version 2 packet (CSRCs, extension and padding are
    // skipped, never trusted beyond the datagram's end).
    static std::optional<RtpPacket> Parse(std::span<const std::uint8_t> datagram);
};

} // namespace Morvix::MorvixApp::Network::Voice::Media
