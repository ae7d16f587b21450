#pragma once

#include <cstdint>
#include <span>

namespace Morvix::MorvixApp::Network::Voice::Media {

// The audio device module seam: capture and playout of 48 kHz mono 16-bit frames. Devices are chosen and
// recording is started and stopped on the main thread; frames move on the media thread.
class IAudioDevice {
public:
    static constexpr int SampleRate = 48000;
    static constexpr int FrameSamples = 960; // 20 ms

    virtual ~IAudioDevice() = default;
    virtual int RecordingDevices() const = 0;
    virtual int PlayoutDevices() const = 0;
    virtual bool SelectRecordingDevice(int index) = 0;
    virtual bool SelectPlayoutDevice(int index) = 0;
    virtual bool StartRecording() = 0;
    virtual void StopRecording() = 0;
    virtual bool Recording() const = 0;
    // Media thread: one captured frame; false when recording is off or nothing was captured.
    virtual bool ReadCapture(std::span<std::int16_t> frame) = 0;
    // Media thread: one frame to play.
    virtual void WritePlayout(std::span<const std::int16_t> frame) = 0;
    // A real microphone beside a loudspeaker wants echo cancellation, noise suppression and gain control.
    virtual bool WantsProcessing() const { return true; }
    // The time from handing a frame to playout until the same sound reaches capture, for the echo canceller.
    virtual int EchoDelayMs() const { return 60; }
};

} // namespace Morvix::MorvixApp::Network::Voice::Media
