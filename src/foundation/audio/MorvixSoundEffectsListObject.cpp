/*
 * Finds a sound record by a linear scan of the list, comparing case-sensitively.
 */
#include "foundation/audio/MorvixSoundEffectsListObject.h"

namespace RedesignScripts::AudioManager {

const MorvixSoundEffectsListObject::SoundEffect*
MorvixSoundEffectsListObject::GetSoundEffectByName(const std::string& name) const {
    for (const SoundEffect& s : soundEffects) {
        if (s.name == name) {
            // The pointer leads into the vector itself, so it is valid only until the list is
            // changed or destroyed.
            return &s;
        }
    }
    return nullptr;
}

const MorvixSoundEffectsListObject::SoundEffect*
MorvixSoundEffectsListObject::GetSoundEffectByID(const std::string& id) const {
    for (const SoundEffect& s : soundEffects) {
        if (s.id == id) {
            return &s;
        }
    }
    return nullptr;
}

} // namespace RedesignScripts::AudioManager
