#pragma once

#include "app/routing/ISceneLoader.h"

namespace app {

// The route plans' scene loader over LoadSceneManager, always behind the transition screen when there is one.
// A load ends on the manager's next report of any scene, loaded or failed; a failed one fails the load.
class AddressableSceneLoader final : public Kavo::Navigation::Routing::ISceneLoader {
public:
    // Completes at once, loading nothing, when the scene is the current one.
    engine::Task<void> LoadAsync(std::string sceneName) override;
    engine::Task<void> ReloadAsync() override;
    // Exact equality with the current scene's name; false before the first load through the manager.
    bool IsActive(const std::string& sceneName) const override;

private:
    static engine::Task<void> Load(std::string sceneName);
};

} // namespace app
