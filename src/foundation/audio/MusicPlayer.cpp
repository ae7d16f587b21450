/*
 * Plays one looping music track at a time, fading the old one out before the new one is loaded and
 * faded in. Volume goes either to a mixer parameter in decibels or directly to the audio source,
 * and MixerMode chooses between them throughout. The mute flag and the target volume are kept
 * apart from the audible level, so fades and ducking can move the level and still find their way
 * back. A single active fade is tracked, and each new fade ends the one before it. The state
 * decides whether ducking and restoring are accepted.
 */
#include "foundation/audio/MusicPlayer.h"

#include "foundation/audio/AudioSettingsEvents.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/content/HandleTasks.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace RedesignScripts::AudioManager {

// Copies the configured settings only. Subscriptions, the running fade and the loaded clip belong
// to the original; a copy that shared their ids or handles would undo them in its own OnDestroy.
MusicPlayer::MusicPlayer(const MusicPlayer& other)
    : engine::Cloneable<MusicPlayer>(other), audioMixer(other.audioMixer), musicVolumeParam(other.musicVolumeParam),
      fadeDuration(other.fadeDuration), menuMusicClip(other.menuMusicClip) {}

// A volume of 1 gives 0 dB and 0.5 gives about -6 dB. The logarithm of zero is minus infinity, so
// the scale stops at -80 dB, which is exactly what 0.0001 yields, and there is no jump at the
// floor.
float MusicPlayer::ToDecibels(float linear) { return linear <= 0.0001f ? -80.0f : 20.0f * std::log10(linear); }

// The inverse of ToDecibels above its floor: -20 dB gives 0.1. The floor of -80 dB comes back as
// 0.0001, not 0.
float MusicPlayer::ToLinear(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

engine::AudioSource* MusicPlayer::Source() const {
    engine::AudioSourceComponent* c = _audioSource.Get();
    return c ? &c->Source() : nullptr;
}

void MusicPlayer::Awake() {
    _audioSource = GetComponent<engine::AudioSourceComponent>();
    if (engine::AudioSourceComponent* c = _audioSource.Get()) {
        c->Source().loop = true;
        c->playOnAwake = false;
        if (MixerMode()) {
            c->Source().output = engine::AudioMixer::Group::Music;
        }
    }
    // Without a saved choice, music is on at full volume.
    _isMuted = engine::Prefs::GetInt("settings_music_enabled", 1) == 0;
    _targetVolume = engine::Prefs::GetFloat("settings_music_volume", 1.0f);
    ApplyVolume();
    // The handlers hold a Ref and check it on each event, so an event that arrives once the player
    // is gone does nothing.
    engine::Ref<MusicPlayer> self(this);
    enabledSetting_ = foundation::AudioSettingsEvents::OnMusicEnabledChanged.Subscribe([self](bool on) {
        if (MusicPlayer* p = self.Get()) {
            p->OnMusicEnabledChanged(on);
        }
    });
    volumeSetting_ = foundation::AudioSettingsEvents::OnMusicVolumeChanged.Subscribe([self](float v) {
        if (MusicPlayer* p = self.Get()) {
            p->OnMusicVolumeChanged(v);
        }
    });
    // Tells OnDestroy that the two handler ids are real ones to unsubscribe.
    subscribed_ = true;
    if (MixerMode()) {
        float db = 0;
        // A missing parameter is only logged; the player carries on.
        if (audioMixer->GetFloat(musicVolumeParam, db)) {
            engine::Log::Info(engine::Format("[MusicPlayer] Mixer param '{0}' found, current value: {1} dB",
                                             musicVolumeParam, db));
        } else {
            engine::Log::Error("[MusicPlayer] Mixer param '" + musicVolumeParam +
                               "' not found: expose the music volume on the mixer under that name.");
        }
    }
}

void MusicPlayer::OnDestroy() {
    if (subscribed_) {
        foundation::AudioSettingsEvents::OnMusicEnabledChanged.Unsubscribe(enabledSetting_);
        foundation::AudioSettingsEvents::OnMusicVolumeChanged.Unsubscribe(volumeSetting_);
    }
    KillFade();
    ReleaseCurrentClip();
}

void MusicPlayer::ApplyVolume() {
    // Muting doesn't touch the target volume, so unmuting brings the old level back: with a target
    // of 0.5, muted gives 0 and unmuted gives 0.5 again.
    const float v = _isMuted ? 0.0f : _targetVolume;
    if (MixerMode()) {
        audioMixer->SetFloat(musicVolumeParam, ToDecibels(v));
    } else if (engine::AudioSource* s = Source()) {
        s->SetVolume(v);
    }
}

void MusicPlayer::SetMute(bool muted) {
    _isMuted = muted;
    ApplyVolume();
}

void MusicPlayer::OnMusicEnabledChanged(bool enabled) {
    _isMuted = !enabled;
    ApplyVolume();
}

void MusicPlayer::SetVolume(float volume) {
    // NaN is handled first because clamp's comparisons are all false for it and would let it
    // through.
    _targetVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void MusicPlayer::OnMusicVolumeChanged(float volume) { SetVolume(volume); }

engine::Task<void> MusicPlayer::PlayMenuMusic() {
    if (!menuMusicClip.AssetGUID().empty()) {
        co_await PlayMusic(menuMusicClip);
    }
}

engine::Task<void> MusicPlayer::PlayMusic(engine::AssetReference clipRef) {
    if (clipRef.AssetGUID().empty()) {
        engine::Log::Warning("[MusicPlayer] PlayMusic called with null or empty clip reference.");
        co_return;
    }
    engine::AudioSource* source = Source();
    // The track counts as the same only while it is audibly running; after a stop, the same clip
    // is loaded and started again.
    if (_hasCurrentClipRef && _currentClipRef.AssetGUID() == clipRef.AssetGUID() && source && source->IsPlaying()) {
        engine::Log::Info("[MusicPlayer] Same track already playing, skipping.");
        co_return;
    }
    engine::Ref<MusicPlayer> self(this);
    co_await FadeOutAsync();

    ReleaseCurrentClip();
    _currentClipRef = clipRef;
    _hasCurrentClipRef = true;
    engine::ContentHandlePtr handle = _currentClipRef.LoadAssetAsync(engine::AssetType::AudioClip);
    co_await engine::WhenDone(handle);
    // ReleaseCurrentClip and a newer call both replace the reference, so a changed handle means
    // this call no longer owns the player and must not start its clip.
    if (!self || _currentClipRef.OperationHandle() != handle) {
        co_return; // gone, or a later PlayMusic took over
    }
    engine::AudioClipPtr clip = handle->Result<engine::AudioClip>();
    if (!clip) {
        throw std::runtime_error("[MusicPlayer] The clip " + clipRef.AssetGUID() + " did not load.");
    }
    _loadedClip = clip;
    _clipLoaded = true;

    engine::Log::Info(engine::Format(
        "[MusicPlayer] Loaded clip: {0}, length: {1}s, isMuted: {2}, targetVolume: {3}, audioMixer: {4}",
        _loadedClip->Name(), _loadedClip->Length(), _isMuted, _targetVolume, audioMixer ? "assigned" : "null"));
    // Fetched again because the audio source may have gone during the awaits above.
    source = Source();
    if (!source) {
        co_return;
    }
    source->clip = _loadedClip;
    // The level is silenced before Play so the track doesn't burst in at full volume ahead of the
    // fade. In mixer mode the source itself stays at 1, since the mixer does the fading; a source
    // at 0 would also make FadeOutAsync skip its fade.
    if (MixerMode()) {
        source->SetVolume(1);
        audioMixer->SetFloat(musicVolumeParam, -80.0f);
    } else {
        source->SetVolume(0);
    }
    source->Play();
    engine::Log::Info(engine::Format("[MusicPlayer] Playing: {0}, volume: {1}, output: {2}", source->IsPlaying(),
                                     source->Volume(),
                                     MixerMode() ? (source->output == engine::AudioMixer::Group::Music ? "Music"
                                                                                                        : "Effects")
                                                 : "null"));
    co_await FadeInAsync();
    engine::Log::Info(engine::Format("[MusicPlayer] FadeIn complete. volume: {0}", Source() ? Source()->Volume() : 0.0f));
    // After a StopMusic, the state returns to PLAY only here, so DuckVolume is ignored until the
    // fade-in has ended.
    _state = MusicState::PLAY;
}

engine::Task<void> MusicPlayer::StopMusic() {
    // Set before the fade, so that a duck or restore during the fade-out can't replace it with a
    // fade to another level.
    _state = MusicState::STOP;
    co_await FadeOutAsync();
    if (engine::AudioSource* s = Source()) {
        s->Stop();
    }
    ReleaseCurrentClip();
}

void MusicPlayer::DuckVolume(float volume) {
    if (_state != MusicState::PLAY) {
        return;
    }
    _state = MusicState::DUCK;
    _duckVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    FadeTo(_duckVolume);
}

void MusicPlayer::RestoreVolume() {
    if (_state != MusicState::DUCK) {
        return;
    }
    _state = MusicState::PLAY;
    // Reads the mute flag and target as they are now, so a setting changed during the duck is
    // honoured.
    FadeTo(_isMuted ? 0.0f : _targetVolume);
}

void MusicPlayer::KillFade() {
    if (_activeFade) {
        // The member is emptied before Kill, so code that runs from within Kill finds no active
        // fade.
        engine::TweenPtr fade = std::move(_activeFade);
        _activeFade.reset();
        fade->Kill(false);
    }
}

float MusicPlayer::MixerLinear() const {
    // Starting at the floor means a parameter the mixer can't supply reads as near silence if
    // GetFloat leaves the value alone.
    float db = -80.0f;
    audioMixer->GetFloat(musicVolumeParam, db);
    return ToLinear(db);
}

engine::TweenPtr MusicPlayer::FadeMixer(float from, float to) {
    // The tween runs on a linear value kept here and converts it on each write, because the mixer
    // takes decibels; a value of 0.5 is written as about -6 dB. The callbacks share this value and
    // copies of the mixer pointer and name, so they don't reach into the player.
    auto value = std::make_shared<float>(from);
    engine::AudioMixer* mixer = audioMixer;
    const std::string param = musicVolumeParam;
    auto tween = engine::Tweens::To([value] { return *value; },
                                    [value, mixer, param](const float& v) {
                                        *value = v;
                                        mixer->SetFloat(param, ToDecibels(v));
                                    },
                                    to, fadeDuration);
    tween->SetTarget(this);
    return tween;
}

engine::TweenPtr MusicPlayer::FadeSource(float to) {
    // The callbacks hold the component's Ref and test it each time, since the source may go away
    // in mid-fade.
    engine::Ref<engine::AudioSourceComponent> source = _audioSource;
    auto tween = engine::Tweens::To([source] { return source ? source->Source().Volume() : 0.0f; },
                                    [source](const float& v) {
                                        if (source) {
                                            source->Source().SetVolume(v);
                                        }
                                    },
                                    to, fadeDuration);
    tween->SetTarget(this);
    return tween;
}

void MusicPlayer::FadeTo(float linearTarget) {
    KillFade();
    // Starts from the present level, so interrupting a fade causes no jump in loudness.
    _activeFade = MixerMode() ? FadeMixer(MixerLinear(), linearTarget) : FadeSource(linearTarget);
}

engine::Task<void> MusicPlayer::FadeOutAsync() {
    engine::AudioSource* s = Source();
    // With nothing audible there is nothing to wait for, so the caller goes on at once.
    if (!s || !s->IsPlaying() || s->Volume() <= 0) {
        co_return;
    }
    KillFade();
    engine::TweenPtr fade = MixerMode() ? FadeMixer(MixerLinear(), 0) : FadeSource(0);
    // The local pointer stays in use for the await, because KillFade may empty the member before
    // this fade is over.
    _activeFade = fade;
    co_await fade->WaitForCompletion();
}

engine::Task<void> MusicPlayer::FadeInAsync() {
    KillFade();
    const float end = _isMuted ? 0.0f : _targetVolume;
    // The mixer fade starts at 0, matching the -80 dB PlayMusic has just set; the source fade
    // starts at the source's current volume, which PlayMusic has set to 0.
    engine::TweenPtr fade = MixerMode() ? FadeMixer(0, end) : FadeSource(end);
    _activeFade = fade;
    co_await fade->WaitForCompletion();
}

void MusicPlayer::ReleaseCurrentClip() {
    // A load still running is given back too (its PlayMusic then ends quietly).
    _currentClipRef.ReleaseAsset();
    _clipLoaded = false;
    // Replaced only after ReleaseAsset, because the old reference holds the handle that has to be
    // given back.
    _currentClipRef = engine::AssetReference();
    _hasCurrentClipRef = false;
    _loadedClip.reset();
}

} // namespace RedesignScripts::AudioManager
