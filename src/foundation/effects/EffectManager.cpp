/*
 * Turns a catalogue row into sound on the shared source and a visual that is either pooled or
 * instantiated from the row's template. PlayEffect looks up the row, waits out its delay, plays
 * the clip obtained through GetOrLoadClip, then spawns, tracks and starts the visual. StopEffect
 * undoes this by id, using the set of looping ids and the per-id list of tracked visuals. The
 * sound setting is static state, filled from preferences in Awake and kept current by two event
 * subscriptions. Since plays are coroutines, the manager, a parent or the source may be gone when
 * one resumes.
 */
#include "foundation/effects/EffectManager.h"

#include "foundation/effects/EffectBehaviorPoolSO.h"

#include "foundation/audio/AudioSettingsEvents.h"

#include "engine/audio/AudioSourceComponent.h"
#include "engine/content/AssetReference.h"
#include "engine/content/HandleTasks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Transform.h"
#include "engine/task/TaskDelay.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace RedesignScripts::EffectManager {

// Copies only the configured references. Tracking, cached clips and the registration start fresh,
// so a copy's OnDestroy never unsubscribes handlers that belong to the original.
EffectManager::EffectManager(const EffectManager& other)
    : engine::Cloneable<EffectManager>(other), effectList(other.effectList),
      uiAnnouncerParent(other.uiAnnouncerParent), sfxAudioSource(other.sfxAudioSource) {}

void EffectManager::Awake() {
    // A second manager removes its own object and leaves before registering, so the live one keeps
    // its place and its subscriptions.
    if (EffectManager* live = instance_.Get(); live && live != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    instance_ = this;
    registered_ = true;
    LoadSoundSettingData();
    // The handlers look the manager up through Instance() on each event instead of capturing
    // `this`, so an event that finds no live manager does nothing.
    soundSetting_ = foundation::AudioSettingsEvents::OnSoundEnabledChanged.Subscribe([](bool on) {
        if (EffectManager* m = Instance()) {
            m->OnSoundEnabledChanged(on);
        }
    });
    volumeSetting_ = foundation::AudioSettingsEvents::OnSoundVolumeChanged.Subscribe([](float v) {
        if (EffectManager* m = Instance()) {
            m->OnSoundVolumeChanged(v);
        }
    });
}

void EffectManager::OnDestroy() {
    // False for a duplicate that Awake turned away: it has no subscriptions to remove.
    if (registered_) {
        foundation::AudioSettingsEvents::OnSoundEnabledChanged.Unsubscribe(soundSetting_);
        foundation::AudioSettingsEvents::OnSoundVolumeChanged.Unsubscribe(volumeSetting_);
    }
}

namespace {
// NaN is tested first because std::clamp would pass it through. So 1.7 gives 1, -0.2 gives 0 and
// NaN gives full volume.
float ClampVolume(float v) { return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f); }
} // namespace

void EffectManager::LoadSoundSettingData() {
    // Sound counts as on only for a stored 1; with nothing stored the default of 1 applies.
    soundEnabled_ = engine::Prefs::GetInt("settings_sound_enabled", 1) == 1;
    soundVolume_ = ClampVolume(engine::Prefs::GetFloat("settings_sound_volume", 1.0f));
}

void EffectManager::OnSoundVolumeChanged(float volume) {
    soundVolume_ = ClampVolume(volume);
    if (engine::AudioSourceComponent* source = sfxAudioSource.Get(); source && !activeLoopingAudio_.empty()) {
        // Computed from the loop's own volume each time, so repeated changes don't compound: a
        // loop at 0.5 with the setting at 0.4 plays at 0.2, and returns to 0.5 when the setting
        // goes back to 1.
        source->Source().SetVolume(loopVolume_ * soundVolume_);
    }
}

// Counts the plays tracked since the id's last StopEffect, not the visuals still showing: one that
// released itself stays in the list.
size_t EffectManager::ActiveEffectCount(const std::string& id) const {
    auto it = activeEffects_.find(id);
    return it == activeEffects_.end() ? 0 : it->second.size();
}

engine::Task<engine::Ref<EffectBehavior>> EffectManager::PlayEffect(std::string id,
                                                                      std::optional<engine::Vector3> position,
                                                                      engine::Transform* parentTransform, float,
                                                                      std::optional<SfxParams> sfxParams,
                                                                      std::optional<VfxParams> vfxParams) {
    // The manager may go while this waits: every step after a wait looks at `self` first.
    engine::Ref<EffectManager> self(this);
    engine::Ref<engine::Transform> parent(parentTransform);
    // This shared copy keeps the catalogue, and with it the row `entry` points into, alive across
    // the waits even if `effectList` is replaced.
    std::shared_ptr<EffectListObject> list = effectList;
    EffectListObject::EffectEntry* entry = list ? list->GetEffectById(id) : nullptr;
    if (!entry) {
        engine::Log::Warning("[EffectManager] Effect ID '" + id + "' not found!");
        co_return nullptr;
    }
    // The wait always happens, so even a row without delay starts on a later frame. A negative delay is a fault of
    // the row: nothing plays.
    const int delayMs = static_cast<int>(entry->playDelay * 1000.0f);
    if (delayMs < 0) {
        co_return nullptr;
    }
    // Outside the try block, so whatever this wait throws is not logged as a playing error. A
    // delay of 0.25 gives 250 ms.
    co_await engine::Delay(delayMs, engine::DelayType::DeltaTime, GetCancellationTokenOnDestroy());

    engine::Ref<EffectBehavior> effect;
    try {
        // With sound switched off the clip isn't even loaded, while the visual below still plays.
        if (engine::AudioSourceComponent* source = sfxAudioSource.Get(); entry->hasAudio && source && soundEnabled_) {
            engine::AudioClipPtr clip = co_await GetOrLoadClip(entry->audioClip);
            // The source is fetched again because it may have been destroyed during the load.
            // `self` is tested before the member is touched.
            source = self ? sfxAudioSource.Get() : nullptr;
            if (!self) {
                co_return nullptr;
            }
            if (clip && source) {
                // The test is whether the override is present, not its value: an explicit false
                // turns off looping for a row that loops.
                const bool loop = sfxParams && sfxParams->loop ? *sfxParams->loop : entry->sfxSettings.loop;
                const float pitch = sfxParams && sfxParams->pitch ? *sfxParams->pitch : entry->sfxSettings.pitch;
                const float volume = sfxParams && sfxParams->volume ? *sfxParams->volume : entry->sfxSettings.volume;
                engine::AudioSource& s = source->Source();
                // Set for one-shots too, so it also reaches a loop that is playing.
                s.SetPitch(pitch);
                if (loop) {
                    // The source has one clip slot, so the earlier loop ends first. This also
                    // empties the set of looping ids, which is why the new id is inserted only
                    // afterwards.
                    StopLoopingAudio();
                    s.clip = clip;
                    s.loop = true;
                    loopVolume_ = volume;
                    s.SetVolume(volume * soundVolume_);
                    s.Play();
                    activeLoopingAudio_.insert(id);
                } else {
                    // One-shots are not recorded under the id, so StopEffect doesn't find them
                    // there.
                    s.PlayOneShot(clip, volume * soundVolume_);
                }
            }
        }

        if (entry->hasParticles) {
            // A parent destroyed during the waits reads as null here, and the visual then goes
            // under the manager itself.
            engine::Transform* under = parent.Get() ? parent.Get() : GetTransform();
            const engine::Vector3 at = position ? *position : engine::Vector3{0, 0, 0};
            if (entry->particleTemplate.AssetGUID().empty()) {
                if (std::shared_ptr<EffectBehaviorPoolSO> pool = list->Pool()) {
                    effect = pool->Request();
                    if (EffectBehavior* e = effect.Get()) {
                        // Tells the effect which pool it came from.
                        e->SetPool(pool);
                        e->GetTransform()->SetParent(under, false);
                        e->GetTransform()->SetPosition(at);
                    }
                }
            } else {
                engine::InstanceHandlePtr handle = entry->particleTemplate.InstantiateAsync(under->GetGameObject(), false);
                co_await engine::WhenDone(handle);
                // With the manager gone nobody would track the instance, so its handle is released
                // here.
                if (!self) {
                    handle->Release();
                    co_return nullptr;
                }
                EffectBehavior* e = nullptr;
                if (handle->Succeeded()) {
                    e = handle->Result()->GetComponent<EffectBehavior>();
                    if (!e) {
                        // A template without an EffectBehavior can't take over its handle, so the
                        // instance is given back at once and the play yields no visual.
                        handle->Release();
                    }
                }
                if (e) {
                    effect = e;
                    // From here the effect holds the handle of its own instance.
                    e->SetCatalogueHandle(handle);
                    e->GetTransform()->SetPosition(at);
                }
            }
        }

        if (EffectBehavior* e = effect.Get()) {
            // Recorded before playback begins, so a release that happens during BindAndPlay
            // already makes the stored count differ.
            activeEffects_[id].push_back({effect, e->ReleaseCount()});
            const bool playOnAwake =
                vfxParams && vfxParams->playOnAwake ? *vfxParams->playOnAwake : entry->vfxSettings.playOnAwake;
            const engine::Color startColor =
                vfxParams && vfxParams->startColor ? *vfxParams->startColor : entry->vfxSettings.startColor;
            const float scale = vfxParams && vfxParams->scale ? *vfxParams->scale : entry->vfxSettings.scale;
            e->BindAndPlay(playOnAwake, startColor, scale);
        }
    } catch (const std::exception& e) {
        // Touches only the id and the log, no member, since a failed load may land here after the
        // manager is gone.
        engine::Log::Warning("[EffectManager] Error playing effect '" + id + "': " + e.what());
        co_return nullptr;
    }
    co_return effect;
}

// Tries the cache, then an asset the reference already holds, then a load. An empty identity gives
// null, while a failed load throws. After the wait neither `clipRef` nor, without checking `self`,
// any member is used.
engine::Task<engine::AudioClipPtr> EffectManager::GetOrLoadClip(engine::AssetReference& clipRef) {
    const std::string guid = clipRef.AssetGUID();
    if (guid.empty()) {
        co_return nullptr;
    }
    if (auto it = clipCache_.find(guid); it != clipCache_.end() && it->second) {
        co_return it->second;
    }
    if (engine::AudioClipPtr held = clipRef.IsValid() ? clipRef.Asset<engine::AudioClip>() : nullptr) {
        clipCache_[guid] = held;
        co_return held;
    }
    engine::Ref<EffectManager> self(this);
    engine::ContentHandlePtr handle = clipRef.OperationHandle();
    if (handle && handle->IsValid() && !handle->IsDone()) {
        // Another play is loading this clip: the reference holds one load at a time, so wait for that one.
    } else {
        if (handle) {
            clipRef.ReleaseAsset(); // a load that failed earlier
        }
        handle = clipRef.LoadAssetAsync(engine::AssetType::AudioClip);
    }
    // Several plays can wait on the same handle; each then stores the same clip under the same
    // key, so the cache gains one entry.
    co_await engine::WhenDone(handle);
    if (!handle->Succeeded()) {
        // A failed load fails the play that asked for it (its guard logs it), and caches nothing.
        throw std::runtime_error(handle->Error().empty() ? "the clip " + guid + " did not load" : handle->Error());
    }
    engine::AudioClipPtr clip = handle->Result<engine::AudioClip>();
    // If the manager went away during the load, the clip still goes to the caller but isn't
    // cached.
    if (self) {
        clipCache_[guid] = clip;
    }
    co_return clip;
}

void EffectManager::StopEffect(const std::string& id, float) {
    // The source stops only if this id is the one looping: with "a" looping, stopping "b" leaves
    // the sound alone.
    if (activeLoopingAudio_.erase(id) > 0) {
        StopLoopingAudio();
    }
    auto it = activeEffects_.find(id);
    if (it == activeEffects_.end()) {
        return;
    }
    // The list is moved out first, so a release that leads back into this manager can't alter the
    // vector being walked.
    std::vector<Tracked> tracked = std::move(it->second);
    it->second.clear();
    for (Tracked& t : tracked) {
        // One that released itself meanwhile may already serve another play: it is left alone.
        if (EffectBehavior* e = t.effect.Get(); e && e->ReleaseCount() == t.releases) {
            e->Release();
        }
    }
}

void EffectManager::StopLoopingAudio() {
    // The loop flag marks a loop started by PlayEffect. Without it the source is left alone, so
    // calling this with nothing looping doesn't cut anything off.
    if (engine::AudioSourceComponent* source = sfxAudioSource.Get(); source && source->Source().loop) {
        source->Source().Stop();
        source->Source().loop = false;
        source->Source().clip.reset();
    }
    activeLoopingAudio_.clear();
}

} // namespace RedesignScripts::EffectManager
