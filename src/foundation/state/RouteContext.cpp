/*
 * Asks the engine's scene manager again on each call, so a scene change shows in the next result.
 */
#include "foundation/state/RouteContext.h"

#include "engine/core/SceneManager.h"

namespace Kavo::Navigation::Routing {

std::string RouteContext::ActiveSceneName() {
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene != nullptr ? scene->Name() : std::string();
}

} // namespace Kavo::Navigation::Routing
