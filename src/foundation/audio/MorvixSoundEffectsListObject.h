#pragma once

#include "engine/content/AssetReference.h"
#include "engine/content/DataAsset.h"

#include <string>
#include <vector>

namespace RedesignScripts::AudioManager {

// A plain catalogue of sounds kept beside the effect catalogue; nothing plays from it.
class MorvixSoundEffectsListObject : public engine::DataAsset {
public:
    struct SoundEffect {
        std::string id;
        std::string name;
        std::string description;
        engine::AssetReference audioClipReference;
        bool isLoop = false;
        float delay = 0;
        float volume = 1;
        float pitch = 1;
    };
    std::vector<SoundEffect> soundEffects;

    // The first record whose name (or id) equals the argument exactly, or none.
    const SoundEffect* GetSoundEffectByName(const std::string& name) const;
    const SoundEffect* GetSoundEffectByID(const std::string& id) const;
};

} // namespace RedesignScripts::AudioManager
