#pragma once

#include "foundation/audio/IMusicPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/AssetReference.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

#include <string>

namespace engine {
class AudioMixer;
class AudioSource;
class AudioSourceComponent;
} // namespace engine

namespace RedesignScripts::AudioManager {

enum class MusicState : int { STOP = 0, PLAY = 1, DUCK = 2 };

// The menu music: one looping clip loaded by asset reference, faded in and out, ducked while matchmaking runs,
// silenced or re-levelled by the settings. Its volume goes to a mixer parameter in decibels when a mixer and a
// parameter name are set (mixer mode), otherwise to its own audio source. One fade at a time: a new one kills the
// running one without completing it, and whoever awaited the killed one never continues.
class MusicPlayer : public engine::Cloneable<MusicPlayer>, public Kavo::Navigation::Routing::IMusicPlayer {
public:
    MusicPlayer() = default;
    MusicPlayer(const MusicPlayer& other);

    engine::AudioMixer* audioMixer = nullptr;
    std::string musicVolumeParam = "MusicVolume";
    float fadeDuration = 1.5f;
    engine::AssetReference menuMusicClip;

    engine::Task<void> PlayMenuMusic() override;
    engine::Task<void> StopMusic() override;
    void SetMute(bool muted) override;
    void SetVolume(float volume) override;
    void DuckVolume(float volume) override;
    void RestoreVolume() override;

    engine::Task<void> PlayMusic(engine::AssetReference clipRef);
    void OnMusicEnabledChanged(bool enabled);
    void OnMusicVolumeChanged(float volume);

    MusicState State() const { return _state; }
    bool IsMuted() const { return _isMuted; }
    float TargetVolume() const { return _targetVolume; }
    bool MixerMode() const { return audioMixer && !musicVolumeParam.empty(); }
    const engine::AudioClipPtr& LoadedClip() const { return _loadedClip; }
    // A fade is running.
    bool Fading() const { return _activeFade && _activeFade->IsActive(); }

    static float ToDecibels(float linear);
    static float ToLinear(float decibels);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::AudioSource* Source() const;
    void ApplyVolume();
    void FadeTo(float linearTarget);
    engine::Task<void> FadeOutAsync();
    engine::Task<void> FadeInAsync();
    void ReleaseCurrentClip();
    void KillFade();
    // A fade of the mixer parameter as a linear value from `from` to `to`.
    engine::TweenPtr FadeMixer(float from, float to);
    engine::TweenPtr FadeSource(float to);
    float MixerLinear() const;

    engine::Ref<engine::AudioSourceComponent> _audioSource;
    engine::AssetReference _currentClipRef;
    bool _hasCurrentClipRef = false;
    engine::AudioClipPtr _loadedClip;
    bool _isMuted = false;
    float _targetVolume = 1;
    engine::TweenPtr _activeFade;
    MusicState _state = MusicState::STOP;
    float _duckVolume = 0.3f;
    bool _clipLoaded = false;
    engine::HandlerId enabledSetting_ = 0, volumeSetting_ = 0;
    bool subscribed_ = false;
};

} // namespace RedesignScripts::AudioManager
