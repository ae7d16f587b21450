#pragma once

#include "foundation/effects/EffectBehavior.h"
#include "foundation/effects/EffectListObject.h"
#include "foundation/effects/EffectParams.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/task/Task.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class AudioSourceComponent;
class AssetReference;
class Transform;
} // namespace engine

namespace RedesignScripts::EffectManager {

// Plays every sound and visual effect of the app by catalogue id. One shared sound source: one-shots overlap
// freely, at most one looping sound at a time. Clips load once per asset identity and stay for the manager's life.
// The master sound switch follows the stored preference and the settings page.
class EffectManager : public engine::Cloneable<EffectManager> {
public:
    EffectManager() = default;
    EffectManager(const EffectManager& other);

    // The registered manager, or null (a destroyed one counts as absent).
    static EffectManager* Instance() { return instance_.Get(); }

    std::shared_ptr<EffectListObject> effectList;
    engine::Ref<engine::Transform> uiAnnouncerParent;
    engine::Ref<engine::AudioSourceComponent> sfxAudioSource;

    // Fire and forget: the spawned visual, or none (no visual, unknown id, or spawning failed). Only the row's own
    // start delay applies; `startDelay` adds nothing.
    engine::Task<engine::Ref<EffectBehavior>> PlayEffect(std::string id,
                                                         std::optional<engine::Vector3> position = std::nullopt,
                                                         engine::Transform* parent = nullptr, float startDelay = 0,
                                                         std::optional<SfxParams> sfxParams = std::nullopt,
                                                         std::optional<VfxParams> vfxParams = std::nullopt);
    // Stops the id's looping sound and releases its visuals at once (the fade time changes nothing).
    void StopEffect(const std::string& id, float fadeOutTime = 0.5f);
    void StopLoopingAudio();

    static bool SoundEnable() { return soundEnabled_; }
    // The settings page's effect volume (0 to 1), applied to every sound this manager plays.
    static float SoundVolume() { return soundVolume_; }
    static bool CheckSetting(SoundType) { return soundEnabled_; }
    engine::Task<engine::AudioClipPtr> GetOrLoadClip(engine::AssetReference& clipRef);
    void LoadSoundSettingData();
    void OnSoundEnabledChanged(bool enabled) { soundEnabled_ = enabled; }
    // Also rescales a loop that is playing.
    void OnSoundVolumeChanged(float volume);

    // What it tracks, for whoever needs to look (tests, tools).
    const std::set<std::string>& ActiveLoopingAudio() const { return activeLoopingAudio_; }
    size_t ActiveEffectCount(const std::string& id) const;
    size_t CachedClips() const { return clipCache_.size(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Tracked {
        engine::Ref<EffectBehavior> effect;
        uint64_t releases = 0; // the effect's release count when it was spawned for this id
    };

    static inline engine::Ref<EffectManager> instance_;
    static inline bool soundEnabled_ = true;
    static inline float soundVolume_ = 1.0f;

    std::map<std::string, std::vector<Tracked>> activeEffects_;
    std::map<std::string, engine::AudioClipPtr> clipCache_;
    std::set<std::string> activeLoopingAudio_;
    engine::HandlerId soundSetting_ = 0;
    engine::HandlerId volumeSetting_ = 0;
    float loopVolume_ = 1.0f; // the playing loop's own volume, before the setting's
    bool registered_ = false;
};

} // namespace RedesignScripts::EffectManager
