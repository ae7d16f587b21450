#pragma once

#include "engine/task/Task.h"

#include <string>

namespace Kavo::Navigation::Routing {

// Scenes by name, as the route plans load them.
class ISceneLoader {
public:
    virtual ~ISceneLoader() = default;
    virtual engine::Task<void> LoadAsync(std::string sceneName) = 0;
    virtual engine::Task<void> ReloadAsync() = 0;
    virtual bool IsActive(const std::string& sceneName) const = 0;
};

} // namespace Kavo::Navigation::Routing
