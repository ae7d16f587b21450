/*
 * Creates and releases page objects through the shared content catalogue, turning its completion
 * callback into a task that callers can await.
 */
#include "foundation/ui/AssetManager.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/task/CompletionSource.h"

namespace Zolt::UI::Controller {

// `Instance` is a weak handle, so once the first manager is gone a later one can take its place.
void AssetManager::Awake() {
    if (Instance && Instance.Get() != this) {
        // The content system does not know this object, so nothing is released: the first instance stays.
        ReleaseInstance(GetGameObject());
        return;
    }
    Instance = this;
}

engine::Task<engine::Ref<engine::GameObject>> AssetManager::InstantiateAsync(std::string assetName) {
    engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
    // An unknown key ends here with a warning and an empty reference, before any instance is
    // requested.
    if (!catalogue.KeyExists(assetName, engine::AssetType::Template)) {
        engine::Log::Warning("[AssetManager] No page template under '" + assetName + "'");
        co_return engine::Ref<engine::GameObject>();
    }
    engine::CompletionSource<engine::Ref<engine::GameObject>> done;
    engine::InstanceHandlePtr handle = catalogue.InstantiateAsync(assetName);
    // The callback holds its own copy of `done`, and setting the result resumes the coroutine
    // waiting below.
    handle->OnCompleted([done](engine::InstanceHandle& h) mutable {
        done.TrySetResult(engine::Ref<engine::GameObject>(h.Result()));
    });
    co_return co_await done.GetTask();
}

bool AssetManager::ReleaseInstance(engine::GameObject* t) {
    return t && engine::ContentCatalogue::Shared().ReleaseInstance(t);
}

} // namespace Zolt::UI::Controller
