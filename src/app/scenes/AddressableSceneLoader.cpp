/*
 * Turns the scene manager's loaded and failed events into one awaitable task per load. LoadAsync
 * skips the work when the scene is already current; ReloadAsync goes straight to Load.
 */
#include "app/scenes/AddressableSceneLoader.h"

#include "app/scenes/LoadSceneManager.h"
#include "engine/core/Errors.h"
#include "engine/task/CompletionSource.h"

#include <memory>

namespace app {

bool AddressableSceneLoader::IsActive(const std::string& sceneName) const {
    const std::string& current = LoadSceneManager::CurrentScene().name;
    // An empty current name matches nothing, not even an empty request.
    return !current.empty() && current == sceneName;
}

engine::Task<void> AddressableSceneLoader::LoadAsync(std::string sceneName) {
    if (IsActive(sceneName)) {
        return engine::CompletedTask();
    }
    return Load(std::move(sceneName));
}

// Going through LoadAsync would complete at once, because the current scene is active by
// definition.
engine::Task<void> AddressableSceneLoader::ReloadAsync() { return Load(LoadSceneManager::CurrentScene().name); }

engine::Task<void> AddressableSceneLoader::Load(std::string sceneName) {
    struct Wait {
        engine::CompletionSource<void> done;
        engine::HandlerId loaded = 0, failed = 0;
        // Removes both handlers whichever fired, so a later load's report does not reach a
        // finished wait.
        void Stop() {
            LoadSceneManager::OnSceneLoaded.Unsubscribe(loaded);
            LoadSceneManager::OnSceneLoadFailed.Unsubscribe(failed);
        }
    };
    // The handlers share ownership, which keeps the completion source alive after Load has
    // returned.
    auto wait = std::make_shared<Wait>();
    // The first report of any scene ends the wait, as the manager reports one load at a time.
    wait->loaded = LoadSceneManager::OnSceneLoaded.Subscribe([wait](const SceneInstance&) {
        wait->Stop();
        wait->done.TrySetResult();
    });
    wait->failed = LoadSceneManager::OnSceneLoadFailed.Subscribe([wait](const std::string&, const std::string& why) {
        wait->Stop();
        wait->done.TrySetException(std::make_exception_ptr(engine::InvalidOperationException(why)));
    });
    // Called after both subscriptions, so a report raised during the call itself is not missed.
    LoadSceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single, false, true);
    return wait->done.GetTask();
}

} // namespace app
