#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace engine {

// An audio source on a scene object (what scenes and templates call "AudioSource"): the source itself plus
// whether it starts its clip when it wakes. A copy carries the settings, not what is playing.
class AudioSourceComponent : public Cloneable<AudioSourceComponent, Behaviour> {
public:
    AudioSourceComponent() = default;
    AudioSourceComponent(const AudioSourceComponent& other);

    AudioSource& Source() { return source_; }
    const AudioSource& Source() const { return source_; }
    bool playOnAwake = false;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    AudioSource source_;
};

} // namespace engine
