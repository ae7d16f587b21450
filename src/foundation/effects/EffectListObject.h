#pragma once

#include "foundation/effects/SoundType.h"

#include "engine/content/AssetReference.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace RedesignScripts::EffectManager {

class EffectBehaviorPoolSO;

// The effect catalogue: one row per effect id, saying whether it has a sound, a visual or both, with their
// defaults and a start delay. A data asset ({"class": "EffectListObject", "pool": key, "effects": [rows]}).
class EffectListObject : public engine::DataAsset {
public:
    struct SfxSettings {
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        SoundType soundType = SoundType::Pages;
    };
    struct VfxSettings {
        float scale = 1;
        bool playOnAwake = true;
        engine::Color startColor = engine::Color::White();
    };
    struct EffectEntry {
        std::string effectId;
        engine::AssetReference audioClip;
        // No reference (or an empty identity): the visual comes from the catalogue's pool.
        engine::AssetReference particleTemplate;
        bool hasAudio = false;
        bool hasParticles = false;
        SfxSettings sfxSettings;
        VfxSettings vfxSettings;
        float playDelay = 0;
    };

    std::shared_ptr<EffectBehaviorPoolSO> pool;
    std::vector<EffectEntry> effects;

    const std::shared_ptr<EffectBehaviorPoolSO>& Pool() const { return pool; }
    // The first row with exactly this id, or none.
    EffectEntry* GetEffectById(const std::string& id);
};

} // namespace RedesignScripts::EffectManager
