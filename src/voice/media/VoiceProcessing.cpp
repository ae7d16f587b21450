/*
 * Runs audio through WebRTC's processing module in 10 ms blocks, converting to float and, for the
 * microphone, back again. Render hands over what is about to be played, and Capture removes its
 * echo from the microphone signal in place, so both must work on the same apm_. If the module
 * could not be created, both return at once and the audio stays as it was.
 */
#include "voice/media/VoiceProcessing.h"

#include "voice/media/IAudioDevice.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <algorithm>
#include <cmath>

namespace Morvix::MorvixApp::Network::Voice::Media {
namespace {
// 480 samples, so a 20 ms frame of 960 takes two passes through the loops below.
constexpr int Step = IAudioDevice::SampleRate / 100; // 10 ms

void ToFloat(const std::int16_t* in, float* out) {
    for (int i = 0; i < Step; ++i) {
        out[i] = in[i] / 32768.0f;
    }
}

void ToShort(const float* in, std::int16_t* out) {
    for (int i = 0; i < Step; ++i) {
        // The upper limit lies one step below 1.0 because 1.0 * 32768 does not fit 16 bits, while
        // -1.0 maps exactly to -32768.
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(in[i], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    }
}
} // namespace

VoiceProcessing::VoiceProcessing() : apm_(webrtc::AudioProcessing::Create()) {
    if (!apm_) {
        return;
    }
    apm_->high_pass_filter()->Enable(true);
    // With drift compensation on, the module would need a drift value before each captured block.
    apm_->echo_cancellation()->enable_drift_compensation(false);
    apm_->echo_cancellation()->set_suppression_level(webrtc::EchoCancellation::kHighSuppression);
    apm_->echo_cancellation()->Enable(true);
    apm_->noise_suppression()->set_level(webrtc::NoiseSuppression::kModerate);
    apm_->noise_suppression()->Enable(true);
    // This mode scales the samples themselves and needs no access to the microphone's volume
    // setting.
    apm_->gain_control()->set_mode(webrtc::GainControl::kAdaptiveDigital);
    apm_->gain_control()->Enable(true);
}

// Defined here because the header only declares webrtc::AudioProcessing, and unique_ptr needs the
// complete type to delete it.
VoiceProcessing::~VoiceProcessing() = default;

void VoiceProcessing::Render(std::span<const std::int16_t> frame) {
    if (!apm_) {
        return;
    }
    const webrtc::StreamConfig config(IAudioDevice::SampleRate, 1);
    float buffer[Step];
    for (std::size_t at = 0; at + Step <= frame.size(); at += Step) {
        ToFloat(frame.data() + at, buffer);
        float* channels[] = {buffer};
        // The output lands in the local buffer and is dropped, so the played frame is unchanged.
        apm_->ProcessReverseStream(channels, config, config, channels);
    }
}

void VoiceProcessing::Capture(std::span<std::int16_t> frame, int delayMs) {
    if (!apm_) {
        return;
    }
    const webrtc::StreamConfig config(IAudioDevice::SampleRate, 1);
    float buffer[Step];
    // A tail shorter than 10 ms is left unprocessed.
    for (std::size_t at = 0; at + Step <= frame.size(); at += Step) {
        ToFloat(frame.data() + at, buffer);
        float* channels[] = {buffer};
        // The echo canceller needs the delay set anew before each ProcessStream call.
        apm_->set_stream_delay_ms(delayMs);
        // On an error the block keeps the raw microphone samples.
        if (apm_->ProcessStream(channels, config, config, channels) == 0) {
            ToShort(buffer, frame.data() + at);
        }
    }
}

} // namespace Morvix::MorvixApp::Network::Voice::Media
