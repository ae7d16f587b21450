#pragma once

#include "voice/media/IAudioDevice.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace Morvix::MorvixApp::Network::Voice::Media {

// A device without hardware: capture is a sine tone, playout is recorded. For headless clients and tests.
class ToneAudioDevice final : public IAudioDevice {
public:
    using Clock = std::chrono::steady_clock;

    explicit ToneAudioDevice(double frequencyHz, double amplitude = 0.3, double keepSeconds = 10.0);

    int RecordingDevices() const override { return 1; }
    int PlayoutDevices() const override { return 1; }
    bool SelectRecordingDevice(int index) override { return index == 0; }
    bool SelectPlayoutDevice(int index) override { return index == 0; }
    bool StartRecording() override;
    void StopRecording() override;
    bool Recording() const override { return recording_; }
    bool ReadCapture(std::span<std::int16_t> frame) override;
    void WritePlayout(std::span<const std::int16_t> frame) override;
    // A generated tone has no room echo or noise, and noise suppression would take a steady tone for noise.
    bool WantsProcessing() const override { return false; }

    // The tone can be switched while capture runs (silence in between); the time of each switch-on is kept.
    void SetToneEnabled(bool enabled);
    // A softer or louder voice, while capture runs.
    void SetAmplitude(double amplitude) { amplitude_ = amplitude; }
    // The last `samples` samples played (fewer when less was played).
    std::vector<std::int16_t> Recorded(std::size_t samples) const;
    std::uint64_t FramesPlayed() const { return framesPlayed_; }
    // Called on the media thread for every played frame, with the time it was handed over.
    void SetPlayoutObserver(std::function<void(std::span<const std::int16_t>, Clock::time_point)> observer);

private:
    double frequency_;
    std::atomic<double> amplitude_;
    std::size_t keep_;
    std::atomic<bool> recording_{false};
    std::atomic<bool> toneOn_{true};
    double phase_ = 0.0;
    mutable std::mutex mutex_;
    std::deque<std::int16_t> played_;
    std::atomic<std::uint64_t> framesPlayed_{0};
    std::function<void(std::span<const std::int16_t>, Clock::time_point)> observer_;
};

// The level of one frequency in a block of samples (Goertzel), in dB relative to full scale.
double ToneLevelDb(std::span<const std::int16_t> samples, double frequencyHz, int sampleRate = IAudioDevice::SampleRate);

} // namespace Morvix::MorvixApp::Network::Voice::Media
