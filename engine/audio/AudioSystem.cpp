#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>

namespace engine::AudioSystem {
namespace {

enum class State { Closed, Open, Silent };
State state = State::Closed;
std::vector<AudioSource*> sources;
std::vector<AudioSource*> owners;

void GoSilent(const std::string& why) {
    state = State::Silent;
    Log::Warning("[Audio] No sound device (" + why + "); the game runs without sound.");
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
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        GoSilent(Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    owners.assign(static_cast<size_t>(Mix_AllocateChannels(32)), nullptr);
    state = State::Open;
    return true;
}

bool IsSilent() { return state == State::Silent; }
bool IsOpen() { return state == State::Open; }

void Shutdown() {
    if (state == State::Open) {
        Mix_HaltChannel(-1);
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
