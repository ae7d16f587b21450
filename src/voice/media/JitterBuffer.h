#pragma once

#include "voice/media/RtpPacket.h"

#include <cstdint>
#include <map>
#include <optional>

namespace Morvix::MorvixApp::Network::Voice::Media {

// Orders incoming packets by sequence number and hands out one per 20 ms frame after a short prebuffer. A frame
// whose packet is missing while later ones wait comes out as a loss, for the decoder to conceal.
class JitterBuffer {
public:
    enum class Outcome { Packet, Lost, Empty };
    struct Frame {
        Outcome outcome = Outcome::Empty;
        RtpPacket packet;
    };

    explicit JitterBuffer(int prebufferFrames = 2, int maxFrames = 12)
        : prebuffer_(prebufferFrames), max_(maxFrames) {}

    void Push(RtpPacket packet);
    Frame Pop();
    void Reset();
    int Size() const { return static_cast<int>(packets_.size()); }

private:
    // Sequence numbers unwrapped to 64 bits, so that ordering survives the 16-bit wrap.
    std::int64_t Unwrap(std::uint16_t seq);

    int prebuffer_;
    int max_;
    std::map<std::int64_t, RtpPacket> packets_;
    std::optional<std::int64_t> next_;
    std::optional<std::int64_t> highest_;
    bool primed_ = false;
};

} // namespace Morvix::MorvixApp::Network::Voice::Media
