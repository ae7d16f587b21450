/*
 * Finds an effect row by linear search; the first match wins, and null means no match.
 */
#include "foundation/effects/EffectListObject.h"

namespace RedesignScripts::EffectManager {

EffectListObject::EffectEntry* EffectListObject::GetEffectById(const std::string& id) {
    for (EffectEntry& e : effects) {
        if (e.effectId == id) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace RedesignScripts::EffectManager
