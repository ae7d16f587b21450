/*
 * Sorts packets by unwrapped sequence number in a map. Push fills it and Pop, called once per
 * frame, moves next_ on by one whether the packet is there or lost. An empty buffer ends the run,
 * and playback waits for the prebuffer again.
 */
#include "voice/media/JitterBuffer.h"

namespace Morvix::MorvixApp::Network::Voice::Media {

std::int64_t JitterBuffer::Unwrap(std::uint16_t seq) {
    if (!highest_) {
        highest_ = seq;
        return seq;
    }
    const std::int64_t base = *highest_;
    // Puts seq into the cycle of the highest number so far, then moves it one cycle if that is
    // over half a cycle away. After 65535, seq 2 becomes 65538.
    std::int64_t candidate = (base & ~std::int64_t(0xffff)) | seq;
    if (candidate - base > 0x8000) {
        candidate -= 0x10000;
    } else if (base - candidate > 0x8000) {
        candidate += 0x10000;
    }
    if (candidate > *highest_) {
        highest_ = candidate;
    }
    return candidate;
}

void JitterBuffer::Push(RtpPacket packet) {
    const std::int64_t key = Unwrap(packet.sequence);
    if (next_ && key < *next_) {
        return; // too late: its frame was already played or concealed
    }
    // A duplicate is ignored, as emplace keeps the first.
    packets_.emplace(key, std::move(packet));
    while (static_cast<int>(packets_.size()) > max_) {
        packets_.erase(packets_.begin());
        // Skips the dropped frames instead of reporting them lost, which cuts the delay.
        next_ = packets_.begin()->first;
    }
}

JitterBuffer::Frame JitterBuffer::Pop() {
    Frame frame;
    if (!primed_) {
        if (static_cast<int>(packets_.size()) < prebuffer_) {
            return frame;
        }
        primed_ = true;
        next_ = packets_.begin()->first;
    }
    if (packets_.empty()) {
        primed_ = false; // underrun: build the prebuffer up again
        next_.reset();
        return frame;
    }
    auto it = packets_.begin();
    if (it->first == *next_) {
        frame.outcome = Outcome::Packet;
        frame.packet = std::move(it->second);
        packets_.erase(it);
    } else {
        frame.outcome = Outcome::Lost;
    }
    ++*next_;
    return frame;
}

void JitterBuffer::Reset() {
    packets_.clear();
    next_.reset();
    highest_.reset();
    primed_ = false;
}

} // namespace Morvix::MorvixApp::Network::Voice::Media
