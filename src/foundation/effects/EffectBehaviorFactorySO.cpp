/*
 * Instantiates the factory's template from the shared content catalogue and returns the
 * EffectBehavior on its root, or null when the key is empty, nothing was instantiated or the root
 * lacks that component.
 */
#include "foundation/effects/EffectBehaviorFactorySO.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace RedesignScripts::EffectManager {

engine::Ref<EffectBehavior> EffectBehaviorFactorySO::Create() {
    if (templateKey.empty()) {
        return nullptr;
    }
    engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
    engine::GameObject* go = catalogue.Instantiate(templateKey);
    if (!go) {
        return nullptr;
    }
    EffectBehavior* effect = go->GetComponent<EffectBehavior>();
    if (!effect) {
        engine::Log::Error("[EffectManager] The template " + templateKey + " has no EffectBehavior on its root.");
        // The caller gets only null, so the instance has to be given back here.
        catalogue.ReleaseInstance(go);
        return nullptr;
    }
    return effect;
}

} // namespace RedesignScripts::EffectManager
