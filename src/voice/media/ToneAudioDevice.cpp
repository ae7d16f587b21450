/*
 * Stands in for a sound card by computing a sine as the captured signal and keeping the latest
 * played samples in a bounded deque. Samples taken out with Recorded can be given to ToneLevelDb,
 * which tells how strongly one frequency is present in them.
 */
#include "voice/media/ToneAudioDevice.h"

#include <cmath>
#include <numbers>

namespace Morvix::MorvixApp::Network::Voice::Media {

// keep_ is a sample count: the default 10 seconds at 48 kHz keep 480000 samples.
ToneAudioDevice::ToneAudioDevice(double frequencyHz, double amplitude, double keepSeconds)
    : frequency_(frequencyHz), amplitude_(amplitude), keep_(static_cast<std::size_t>(keepSeconds * SampleRate)) {}

bool ToneAudioDevice::StartRecording() {
    recording_ = true;
    return true;
}

void ToneAudioDevice::StopRecording() { recording_ = false; }

void ToneAudioDevice::SetToneEnabled(bool enabled) { toneOn_ = enabled; }

bool ToneAudioDevice::ReadCapture(std::span<std::int16_t> frame) {
    if (!recording_) {
        return false;
    }
    // Read once, so a switch takes effect at a frame boundary.
    const bool on = toneOn_;
    const double step = 2.0 * std::numbers::pi * frequency_ / SampleRate;
    for (auto& s : frame) {
        s = on ? static_cast<std::int16_t>(std::lround(amplitude_ * 32767.0 * std::sin(phase_))) : 0;
        // The phase carries over between calls and advances through silence too, so consecutive
        // tone frames join without a jump. Wrapping at one full turn keeps its precision over long
        // runs.
        phase_ = std::fmod(phase_ + step, 2.0 * std::numbers::pi);
    }
    return true;
}

void ToneAudioDevice::WritePlayout(std::span<const std::int16_t> frame) {
    std::function<void(std::span<const std::int16_t>, Clock::time_point)> observer;
    {
        std::lock_guard lock(mutex_);
        played_.insert(played_.end(), frame.begin(), frame.end());
        while (played_.size() > keep_) {
            played_.pop_front();
        }
        // The observer is copied under the lock and called after its release, so it can call
        // Recorded or SetPlayoutObserver without blocking on the same mutex.
        observer = observer_;
    }
    ++framesPlayed_;
    if (observer) {
        observer(frame, Clock::now());
    }
}

std::vector<std::int16_t> ToneAudioDevice::Recorded(std::size_t samples) const {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(samples, played_.size());
    return std::vector<std::int16_t>(played_.end() - static_cast<std::ptrdiff_t>(n), played_.end());
}

void ToneAudioDevice::SetPlayoutObserver(
    std::function<void(std::span<const std::int16_t>, Clock::time_point)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

double ToneLevelDb(std::span<const std::int16_t> samples, double frequencyHz, int sampleRate) {
    if (samples.empty()) {
        // The same floor as at the end, where 1e-10 gives 20 * log10(1e-10) = -200 dB; it also
        // avoids dividing by zero samples.
        return -200.0;
    }
    const double w = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A Hann window keeps a strong neighbouring tone from leaking into the bin.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                                 static_cast<double>(samples.size() - 1 ? samples.size() - 1 : 1));
        const double x = hann * samples[i] / 32768.0;
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude follows from the last two filter states alone. Rounding can push it
    // slightly below zero, hence the clamp before the square root.
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // A full-scale sine under the Hann window gives an amplitude of N/4.
    const double amplitude = 2.0 * std::sqrt(std::max(power, 0.0)) / (static_cast<double>(samples.size()) * 0.5);
    // A full-scale sine has a magnitude near N/4, so 2 * (N/4) / (N/2) = 1 and the result is 0 dB;
    // a sine of amplitude 0.3 gives about -10.5 dB.
    return 20.0 * std::log10(std::max(amplitude, 1e-10));
}

} // namespace Morvix::MorvixApp::Network::Voice::Media
