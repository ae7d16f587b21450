#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

#include <vector>

namespace engine {

// A sound player: one clip played (optionally looping) on its own channel, plus any number of overlapping
// one-shots.
class AudioSource {
public:
    AudioSource();
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    AudioClipPtr clip;
    bool loop = false;
    AudioMixer::Group output = AudioMixer::Group::Effects;

    float Volume() const { return volume_; }
    void SetVolume(float v);
    float Pitch() const { return pitch_; }
    void SetPitch(float p);

    void Play();
    void Stop();
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.f);
    // The main clip is playing (one-shots do not count).
    bool IsPlaying() const;
    int PlayingOneShots() const;
    // The volume scales of the one-shots still sounding, oldest first.
    std::vector<float> PlayingOneShotVolumes() const;

    void ApplyVolume();
    // Internal: the device has just opened; a loop asked for while it was waiting to open starts now.
    void StartWaitingLoop();

private:
    float volume_ = 1;
    float pitch_ = 1;
    int channel_ = -1;
    bool loopWaiting_ = false; // Play of a loop while the device waits to open
    AudioClipPtr playing_; // the clip on channel_, kept alive while it sounds
    struct Shot {
        int channel;
        float scale;
        AudioClipPtr clip; // kept alive while it sounds
    };
    mutable std::vector<Shot> shots_;
};

} // namespace engine
