#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace webrtc {
class AudioProcessing;
}

namespace Morvix::MorvixApp::Network::Voice::Media {

// Echo cancellation, noise suppression and automatic gain control of the microphone (WebRTC's audio processing):
// what is played is the far end the echo canceller removes from what is captured. 48 kHz mono, in 10 ms steps.
// One thread (the media thread).
class VoiceProcessing {
public:
    VoiceProcessing();
    ~VoiceProcessing();
    VoiceProcessing(const VoiceProcessing&) = delete;
    VoiceProcessing& operator=(const VoiceProcessing&) = delete;

    bool Ready() const { return apm_ != nullptr; }
    // A frame about to be played (the far end).
    void Render(std::span<const std::int16_t> frame);
    // A captured frame, processed in place; `delayMs` is the time from playout to capture of the same sound.
    void Capture(std::span<std::int16_t> frame, int delayMs);

private:
    std::unique_ptr<webrtc::AudioProcessing> apm_;
};

} // namespace Morvix::MorvixApp::Network::Voice::Media
