#include "app/scenes/LoadSceneManager.h"

#include "engine/core/Log.h"

namespace app {

void LoadSceneManager::LoadSceneAsync(const std::string& name, engine::LoadSceneMode mode, bool activteOnLoad,
                                      bool transition) {
    const char* modeName = mode == engine::LoadSceneMode::Single ? "Single" : "Additive";
    engine::Log::Info(std::string(TAG) + " LoadSceneAsync with params \n name :" + name + " ,  mode : " + modeName +
                      " ,activteOnLoad : " + (activteOnLoad ? "True" : "False") +
                      " , transition : " + (transition ? "True" : "False") + " ");
    // The load activates the scene once it is ready whatever `activteOnLoad` says, as the app's loader does.
    engine::SceneManager::LoadSceneAsync(name, mode);
}

} // namespace app
