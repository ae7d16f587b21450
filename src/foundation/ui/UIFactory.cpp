#include "foundation/ui/UIFactory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "foundation/ui/AssetManager.h"
#include "foundation/ui/IUserInterface.h"

namespace Zolt::UI::Controller {

engine::Task<engine::Ref<IUserInterface>> UIFactory::GetUIAsync(std::string pageName) {
    if (auto it = _cache.find(pageName); it != _cache.end()) {
        if (IUserInterface* kept = it->second.Get()) {
            kept->SetPageName(pageName);
            co_return engine::Ref<IUserInterface>(kept);
        }
        _cache.erase(it);
    }
    engine::Ref<AssetManager> assets = AssetManager::Instance;
    if (!assets) {
        co_return engine::Ref<IUserInterface>();
    }
    // This factory may be gone when the load completes (a scene was loaded meanwhile): only `self` is touched.
    engine::Ref<UIFactory> self(this);
    engine::Ref<engine::GameObject> go = co_await assets->InstantiateAsync(pageName);
    if (!go) {
        co_return engine::Ref<IUserInterface>();
    }
    IUserInterface* ui = go->GetComponent<IUserInterface>();
    if (!ui) {
        engine::Log::Error("UIFactory: '" + pageName + "' has no IUserInterface component.");
        if (!AssetManager::Instance || !AssetManager::Instance->ReleaseInstance(go.Get())) {
            engine::Object::Destroy(go.Get());
        }
        co_return engine::Ref<IUserInterface>();
    }
    ui->SetPageName(pageName);
    if (!self) {
        // No stack is left to show it in; release it rather than leave it in the scene.
        engine::Log::Warning("UIFactory: '" + pageName + "' loaded after its page source was gone.");
        if (!AssetManager::Instance || !AssetManager::Instance->ReleaseInstance(go.Get())) {
            engine::Object::Destroy(go.Get());
        }
        co_return engine::Ref<IUserInterface>();
    }
    if (ui->Cacheable()) {
        self->_cache[pageName] = engine::Ref<IUserInterface>(ui);
    }
    co_return engine::Ref<IUserInterface>(ui);
}

} // namespace Zolt::UI::Controller
