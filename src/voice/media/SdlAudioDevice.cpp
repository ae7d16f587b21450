/*
 * Passes 16-bit mono samples between SDL's audio callbacks and the callers of ReadCapture and
 * WritePlayout, through two deques guarded by one mutex. CaptureCallback fills captured_ and
 * ReadCapture drains it; WritePlayout fills toPlay_ and PlayoutCallback drains it. Choosing a
 * playout device opens and starts it at once, whereas a recording device is opened by
 * StartRecording.
 */
#include "voice/media/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace Morvix::MorvixApp::Network::Voice::Media {
namespace {
// This is 9600 samples for each queue, or ten 20 ms frames of 960.
constexpr std::size_t MaxQueued = 48000 / 5; // 200 ms: older audio is dropped rather than played late

// The devices are opened with no allowed changes, so SDL converts to this format itself and the
// callbacks can count on mono 16-bit samples. 480 samples make one callback cover 10 ms.
SDL_AudioSpec Wanted(SDL_AudioCallback callback, void* self) {
    SDL_AudioSpec spec{};
    spec.freq = IAudioDevice::SampleRate;
    spec.format = AUDIO_S16SYS;
    spec.channels = 1;
    spec.samples = 480;
    spec.callback = callback;
    spec.userdata = self;
    return spec;
}
} // namespace

SdlAudioDevice::SdlAudioDevice() {
    initialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing the devices ends the callbacks, which hold a raw pointer to this object, before the
    // mutex and the deques are destroyed.
    if (capture_) {
        SDL_CloseAudioDevice(capture_);
    }
    if (playout_) {
        SDL_CloseAudioDevice(playout_);
    }
    if (initialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// SDL returns -1 when it cannot list the devices, which becomes 0 here.
int SdlAudioDevice::RecordingDevices() const { return initialised_ ? std::max(0, SDL_GetNumAudioDevices(1)) : 0; }
int SdlAudioDevice::PlayoutDevices() const { return initialised_ ? std::max(0, SDL_GetNumAudioDevices(0)) : 0; }

bool SdlAudioDevice::SelectRecordingDevice(int index) {
    // The index is kept even when the answer is false; StartRecording compares it with the device
    // count again before opening.
    recordingIndex_ = index;
    return index < RecordingDevices();
}

bool SdlAudioDevice::SelectPlayoutDevice(int index) {
    if (!initialised_ || index >= PlayoutDevices()) {
        return false;
    }
    SDL_AudioSpec want = Wanted(&SdlAudioDevice::PlayoutCallback, this);
    SDL_AudioSpec have{};
    playout_ = SDL_OpenAudioDevice(SDL_GetAudioDeviceName(index, 0), 0, &want, &have, 0);
    if (playout_) {
        // SDL opens a device paused, so the callback does not run until this call.
        SDL_PauseAudioDevice(playout_, 0);
    }
    return playout_ != 0;
}

bool SdlAudioDevice::StartRecording() {
    if (!initialised_) {
        return false;
    }
    // An open device is kept: StopRecording pauses it, and the next start just resumes it.
    if (!capture_ && recordingIndex_ < RecordingDevices()) {
        SDL_AudioSpec want = Wanted(&SdlAudioDevice::CaptureCallback, this);
        SDL_AudioSpec have{};
        capture_ = SDL_OpenAudioDevice(SDL_GetAudioDeviceName(recordingIndex_, 1), 1, &want, &have, 0);
    }
    if (!capture_) {
        return false;
    }
    recording_ = true;
    SDL_PauseAudioDevice(capture_, 0);
    return true;
}

void SdlAudioDevice::StopRecording() {
    recording_ = false;
    if (capture_) {
        // Pausing waits for a running callback, which itself takes mutex_, so the lock is taken
        // after this call; holding it here could deadlock.
        SDL_PauseAudioDevice(capture_, 1);
    }
    std::lock_guard lock(mutex_);
    // Without this, the next recording would begin with sound from the previous one.
    captured_.clear();
}

bool SdlAudioDevice::ReadCapture(std::span<std::int16_t> frame) {
    if (!recording_) {
        return false;
    }
    std::lock_guard lock(mutex_);
    // A frame is delivered whole or not at all. With 480-sample callbacks, a 960-sample read fails
    // after the first and succeeds after the second; the samples stay queued meanwhile.
    if (captured_.size() < frame.size()) {
        return false;
    }
    std::copy_n(captured_.begin(), frame.size(), frame.begin());
    captured_.erase(captured_.begin(), captured_.begin() + static_cast<std::ptrdiff_t>(frame.size()));
    return true;
}

void SdlAudioDevice::WritePlayout(std::span<const std::int16_t> frame) {
    std::lock_guard lock(mutex_);
    toPlay_.insert(toPlay_.end(), frame.begin(), frame.end());
    while (toPlay_.size() > MaxQueued) {
        toPlay_.pop_front();
    }
}

void SdlAudioDevice::CaptureCallback(void* self, std::uint8_t* data, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    const auto* samples = reinterpret_cast<const std::int16_t*>(data);
    std::lock_guard lock(d->mutex_);
    d->captured_.insert(d->captured_.end(), samples, samples + bytes / 2);
    while (d->captured_.size() > MaxQueued) {
        d->captured_.pop_front();
    }
}

void SdlAudioDevice::PlayoutCallback(void* self, std::uint8_t* data, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(data);
    const std::size_t wanted = static_cast<std::size_t>(bytes) / 2;
    std::lock_guard lock(d->mutex_);
    const std::size_t n = std::min(wanted, d->toPlay_.size());
    std::copy_n(d->toPlay_.begin(), n, samples);
    d->toPlay_.erase(d->toPlay_.begin(), d->toPlay_.begin() + static_cast<std::ptrdiff_t>(n));
    // SDL expects the whole buffer to be written, so a shortage is filled with silence: with 480
    // wanted and 300 queued, the last 180 samples become zero.
    std::fill(samples + n, samples + wanted, std::int16_t(0));
}

} // namespace Morvix::MorvixApp::Network::Voice::Media
