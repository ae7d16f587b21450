#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine::AudioSystem {
namespace {

constexpr int kRate = 44100;
constexpr float kLimiterCeiling = 0.89f;        // about -1 dB below full scale
constexpr float kLimiterReleaseSeconds = 0.25f; // back to full gain after a loud moment

enum class State { Closed, Waiting, Open, Silent };
State state = State::Closed;
std::vector<AudioSource*> sources;
std::vector<AudioSource*> owners;

void GoSilent(const std::string& why) {
    state = State::Silent;
    Log::Warning("[Audio] No sound device (" + why + "); the game runs without sound.");
}

// The channels are summed in floating point (no clipping between them) and this peak limiter brings the sum under
// full scale before the device's conversion: the gain drops at once to what the loudest sample needs and recovers
// slowly, so many clicks at once (a break) sound loud but never clip.
struct Limiter {
    float gain = 1.0f;
    float release = 0.0f; // per frame, towards 1
};
Limiter limiter;

void LimitPostMix(void* udata, Uint8* stream, int len) {
    auto& l = *static_cast<Limiter*>(udata);
    auto* samples = reinterpret_cast<float*>(stream);
    const size_t n = static_cast<size_t>(len) / sizeof(float);
    for (size_t i = 0; i + 1 < n; i += 2) {
        const float peak = std::max(std::fabs(samples[i]), std::fabs(samples[i + 1]));
        if (peak * l.gain > kLimiterCeiling) {
            l.gain = kLimiterCeiling / peak;
        }
        samples[i] *= l.gain;
        samples[i + 1] *= l.gain;
        l.gain += (1.0f - l.gain) * l.release;
    }
}

} // namespace

bool Init() {
    if (state != State::Closed) {
        return state == State::Open;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        GoSilent(SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    // Float samples in the mix whatever the device takes (SDL converts), so that the limiter sees the true sum.
    if (Mix_OpenAudioDevice(kRate, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
        GoSilent(Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    owners.assign(static_cast<size_t>(Mix_AllocateChannels(32)), nullptr);
    limiter = Limiter{1.0f, 1.0f - std::exp(-1.0f / (kLimiterReleaseSeconds * static_cast<float>(kRate)))};
    Mix_SetPostMix(LimitPostMix, &limiter);
    state = State::Open;
    return true;
}

bool IsSilent() { return state == State::Silent; }
bool IsOpen() { return state == State::Open; }

void OpenLater() {
    if (state == State::Closed) {
        state = State::Waiting;
    }
}

bool IsWaitingToOpen() { return state == State::Waiting; }

bool OpenNow() {
    if (state != State::Waiting) {
        return Init();
    }
    state = State::Closed;
    const bool open = Init();
    AudioClip::DecodeWaiting();
    if (!open) {
        return false;
    }
    for (AudioSource* s : std::vector<AudioSource*>(sources)) {
        s->StartWaitingLoop();
    }
    return true;
}

void Shutdown() {
    if (state == State::Open) {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    owners.clear();
    state = State::Closed;
}

std::vector<std::string> Microphones() {
    std::vector<std::string> names;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        return names;
    }
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) {
            names.emplace_back(name);
        }
    }
    return names;
}

void Register(AudioSource* s) { sources.push_back(s); }

void Unregister(AudioSource* s) {
    sources.erase(std::remove(sources.begin(), sources.end(), s), sources.end());
    for (size_t ch = 0; ch < owners.size(); ++ch) {
        if (owners[ch] == s) {
            if (state == State::Open) {
                Mix_HaltChannel(static_cast<int>(ch));
            }
            owners[ch] = nullptr;
        }
    }
}

void RefreshVolumes() {
    for (AudioSource* s : sources) {
        s->ApplyVolume();
    }
}

int Claim(AudioSource* owner, int channel) {
    if (channel < 0) {
        return channel;
    }
    if (static_cast<size_t>(channel) >= owners.size()) {
        owners.resize(static_cast<size_t>(channel) + 1, nullptr);
    }
    owners[static_cast<size_t>(channel)] = owner;
    return channel;
}

bool Owns(const AudioSource* owner, int channel) {
    return channel >= 0 && static_cast<size_t>(channel) < owners.size() && owners[static_cast<size_t>(channel)] == owner;
}

} // namespace engine::AudioSystem
