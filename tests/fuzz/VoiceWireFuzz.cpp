// What the voice server sends: RTP datagrams (through the jitter buffer) and Janus JSON messages. Nothing may
// crash, read past the input, or come back from the buffer out of order.
#include "voice/janus/JanusMessage.h"
#include "voice/media/JitterBuffer.h"
#include "voice/media/RtpPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

namespace Voice = Morvix::MorvixApp::Network::Voice;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)Voice::Janus::JanusMessage::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    Voice::Media::JitterBuffer buffer(2, 12);
    // The input as a run of datagrams, each led by its length byte.
    std::size_t at = 0;
    while (at < size) {
        const std::size_t n = std::min<std::size_t>(data[at], size - at - 1);
        if (auto packet = Voice::Media::RtpPacket::Parse(std::span<const std::uint8_t>(data + at + 1, n))) {
            buffer.Push(std::move(*packet));
        }
        at += n + 1;
        (void)buffer.Pop();
    }
    if (buffer.Size() > 12) {
        std::abort();
    }
    return 0;
}
