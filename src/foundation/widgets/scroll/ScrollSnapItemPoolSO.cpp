/*
 * Makes scroll-snap items: Create asks the shared catalogue for an instance of loopItem and hands
 * back the ScrollSnapItem on it, or null when the key is empty or a step fails.
 */
#include "foundation/widgets/scroll/ScrollSnapItemPoolSO.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Scroll {

engine::Ref<ScrollSnapItem> ScrollSnapItemFactorySO::Create() {
    if (loopItem.empty()) {
        return nullptr;
    }
    engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
    engine::GameObject* go = catalogue.Instantiate(loopItem);
    if (!go) {
        return nullptr;
    }
    auto* item = go->GetComponent<ScrollSnapItem>();
    if (!item) {
        engine::Log::Error("[ScrollSnap] The template " + loopItem + " has no ScrollSnapItem on its root.");
        // Without this the rejected instance would be left behind.
        catalogue.ReleaseInstance(go);
        return nullptr;
    }
    return item;
}

} // namespace Scroll
