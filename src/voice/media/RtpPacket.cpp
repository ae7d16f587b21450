/*
 * Converts between RtpPacket and the bytes of an RTP datagram, with multi-byte fields in network
 * order, high byte first. Serialize writes the plain 12-byte header and the payload, while Parse
 * also accepts CSRCs, an extension and padding and cuts them away, so a parsed packet that is
 * serialized again can come out shorter.
 */
#include "voice/media/RtpPacket.h"

namespace Morvix::MorvixApp::Network::Voice::Media {

std::vector<std::uint8_t> RtpPacket::Serialize() const {
    std::vector<std::uint8_t> out(12 + payload.size());
    // Version 2 in the top two bits, with the padding, extension and CSRC count bits at zero, so
    // the payload starts right at byte 12.
    out[0] = 0x80;
    out[1] = static_cast<std::uint8_t>((marker ? 0x80 : 0) | (payloadType & 0x7f));
    out[2] = static_cast<std::uint8_t>(sequence >> 8);
    out[3] = static_cast<std::uint8_t>(sequence);
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<std::uint8_t>(timestamp >> (24 - 8 * i));
        out[8 + i] = static_cast<std::uint8_t>(ssrc >> (24 - 8 * i));
    }
    std::copy(payload.begin(), payload.end(), out.begin() + 12);
    return out;
}

std::optional<RtpPacket> RtpPacket::Parse(std::span<const std::uint8_t> d) {
    if (d.size() < 12 || (d[0] >> 6) != 2) {
        return std::nullopt;
    }
    const bool padding = (d[0] & 0x20) != 0;
    const bool extension = (d[0] & 0x10) != 0;
    const std::size_t csrcs = d[0] & 0x0f;
    std::size_t offset = 12 + 4 * csrcs;
    if (extension) {
        if (d.size() < offset + 4) {
            return std::nullopt;
        }
        // The length counts 32-bit words after the extension's own 4-byte header: without CSRCs, a
        // length of 2 moves offset from 12 to 24.
        const std::size_t words = (static_cast<std::size_t>(d[offset + 2]) << 8) | d[offset + 3];
        offset += 4 + 4 * words;
    }
    std::size_t end = d.size();
    if (padding) {
        // The last byte counts the padding including itself, so 0 is malformed.
        const std::size_t pad = d[d.size() - 1];
        if (pad == 0 || pad > end) {
            return std::nullopt;
        }
        end -= pad;
    }
    // Both bounds depend on values read from the datagram and can cross. Equal bounds are accepted
    // and give an empty payload.
    if (offset > end) {
        return std::nullopt;
    }
    RtpPacket p;
    p.marker = (d[1] & 0x80) != 0;
    p.payloadType = d[1] & 0x7f;
    p.sequence = static_cast<std::uint16_t>((d[2] << 8) | d[3]);
    p.timestamp = (std::uint32_t(d[4]) << 24) | (std::uint32_t(d[5]) << 16) | (std::uint32_t(d[6]) << 8) | d[7];
    p.ssrc = (std::uint32_t(d[8]) << 24) | (std::uint32_t(d[9]) << 16) | (std::uint32_t(d[10]) << 8) | d[11];
    p.payload.assign(d.begin() + static_cast<std::ptrdiff_t>(offset), d.begin() + static_cast<std::ptrdiff_t>(end));
    return p;
}

} // namespace Morvix::MorvixApp::Network::Voice::Media
