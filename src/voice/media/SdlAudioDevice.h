#pragma once

#include "voice/media/IAudioDevice.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

namespace Morvix::MorvixApp::Network::Voice::Media {

// The sound card through SDL2: the chosen capture and playout devices at 48 kHz mono. A machine without sound
// devices gives zero devices and a device that neither records nor plays, never an error.
class SdlAudioDevice final : public IAudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    int RecordingDevices() const override;
    int PlayoutDevices() const override;
    bool SelectRecordingDevice(int index) override;
    bool SelectPlayoutDevice(int index) override;
    bool StartRecording() override;
    void StopRecording() override;
    bool Recording() const override { return capture_ != 0 && recording_; }
    bool ReadCapture(std::span<std::int16_t> frame) override;
    void WritePlayout(std::span<const std::int16_t> frame) override;

private:
    static void CaptureCallback(void* self, std::uint8_t* data, int bytes);
    static void PlayoutCallback(void* self, std::uint8_t* data, int bytes);

    bool initialised_ = false;
    int recordingIndex_ = 0;
    std::uint32_t capture_ = 0;
    std::uint32_t playout_ = 0;
    std::atomic<bool> recording_{false};
    std::mutex mutex_;
    std::deque<std::int16_t> captured_;
    std::deque<std::int16_t> toPlay_;
};

} // namespace Morvix::MorvixApp::Network::Voice::Media
