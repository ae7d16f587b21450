/*
 * Plays one main clip and overlapping one-shots on SDL_mixer channels, and sets their loudness
 * from the source's volume and its mixer group. A stored channel number proves nothing by itself:
 * SDL_mixer reuses a channel once its sound has ended, so AudioSystem records the latest owner and
 * Owns is asked before a channel is halted, set or reported. Play and PlayOneShot need an open
 * device; both go through Start, which claims the channel, and then ApplyVolume.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

int Start(AudioSource* owner, Mix_Chunk* chunk, int loops) {
    int ch = Mix_PlayChannel(-1, chunk, loops);
    if (ch < 0) {
        // Every channel is busy: make room rather than drop the sound.
        const int n = Mix_AllocateChannels(-1);
        // Doubling 32 channels gives 64, and the second try finds a free one. From 256 on the pool
        // stays as it is and ch stays negative, which Claim hands back without recording an owner.
        if (n < 256) {
            Mix_AllocateChannels(n * 2);
            ch = Mix_PlayChannel(-1, chunk, loops);
        }
    }
    return AudioSystem::Claim(owner, ch);
}

int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

} // namespace

AudioSource::AudioSource() {
    AudioSystem::Init();
    AudioSystem::Register(this);
}

AudioSource::~AudioSource() { AudioSystem::Unregister(this); }

void AudioSource::SetVolume(float v) {
    // std::clamp would let NaN through, since comparisons with it are false, so it is turned into
    // silence first.
    volume_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    ApplyVolume();
}

void AudioSource::SetPitch(float p) { pitch_ = std::isnan(p) ? 1.f : std::clamp(p, -3.f, 3.f); }

void AudioSource::ApplyVolume() {
    if (!AudioSystem::IsOpen()) {
        return;
    }
    const float gain = AudioMixer::Shared().GroupGain(output);
    if (AudioSystem::Owns(this, channel_)) {
        Mix_Volume(channel_, ToMixVolume(volume_ * gain));
    }
    for (const Shot& s : shots_) {
        if (AudioSystem::Owns(this, s.channel)) {
            Mix_Volume(s.channel, ToMixVolume(volume_ * s.scale * gain));
        }
    }
}

void AudioSource::Play() {
    Stop();
    if (clip && loop && AudioSystem::IsWaitingToOpen()) {
        loopWaiting_ = true;
    }
    if (!clip || !AudioSystem::IsOpen()) {
        return;
    }
    Mix_Chunk* chunk = clip->ChunkFor(pitch_);
    if (!chunk) {
        return;
    }
    channel_ = Start(this, chunk, loop ? -1 : 0);
    playing_ = clip;
    // The new channel may be one where a one-shot of this source has ended. Owns would count that
    // old entry as sounding again, and ApplyVolume would give the main clip its scale.
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(), [this](const Shot& s) { return s.channel == channel_; }),
                 shots_.end());
    ApplyVolume();
}

void AudioSource::StartWaitingLoop() {
    if (loopWaiting_) {
        Play();
    }
}

void AudioSource::Stop() {
    loopWaiting_ = false;
    if (AudioSystem::IsOpen() && AudioSystem::Owns(this, channel_)) {
        Mix_HaltChannel(channel_);
    }
    channel_ = -1;
    playing_.reset();
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c || !AudioSystem::IsOpen()) {
        return;
    }
    Mix_Chunk* chunk = c->ChunkFor(pitch_);
    if (!chunk) {
        return;
    }
    // Ended shots go before Start, because the new sound may reuse one of their channels and make
    // the old entry look alive.
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(),
                                [this](const Shot& s) { return !AudioSystem::Owns(this, s.channel) || !Mix_Playing(s.channel); }),
                 shots_.end());
    const int ch = Start(this, chunk, 0);
    if (ch >= 0 && ch == channel_) {
        channel_ = -1; // the main clip had ended and its channel now carries the one-shot
    }
    if (ch >= 0) {
        shots_.push_back({ch, std::max(0.f, volumeScale), c});
        ApplyVolume();
    }
}

bool AudioSource::IsPlaying() const {
    return AudioSystem::IsOpen() && AudioSystem::Owns(this, channel_) && Mix_Playing(channel_) != 0;
}

int AudioSource::PlayingOneShots() const {
    if (!AudioSystem::IsOpen()) {
        return 0;
    }
    int n = 0;
    for (const Shot& s : shots_) {
        n += AudioSystem::Owns(this, s.channel) && Mix_Playing(s.channel) != 0;
    }
    return n;
}

std::vector<float> AudioSource::PlayingOneShotVolumes() const {
    std::vector<float> out;
    if (!AudioSystem::IsOpen()) {
        return out;
    }
    for (const Shot& s : shots_) {
        if (AudioSystem::Owns(this, s.channel) && Mix_Playing(s.channel) != 0) {
            out.push_back(s.scale);
        }
    }
    return out;
}

} // namespace engine
