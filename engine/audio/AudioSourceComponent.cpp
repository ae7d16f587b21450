#include "engine/audio/AudioSourceComponent.h"

namespace engine {

AudioSourceComponent::AudioSourceComponent(const AudioSourceComponent& other)
    : Cloneable<AudioSourceComponent, Behaviour>(other), playOnAwake(other.playOnAwake) {
    source_.clip = other.source_.clip;
    source_.loop = other.source_.loop;
    source_.output = other.source_.output;
    source_.SetVolume(other.source_.Volume());
    source_.SetPitch(other.source_.Pitch());
}

void AudioSourceComponent::Awake() {
    if (playOnAwake && source_.clip) {
        source_.Play();
    }
}

// A disabled or destroyed source falls silent, as it would on the device.
void AudioSourceComponent::OnDisable() { source_.Stop(); }

} // namespace engine
