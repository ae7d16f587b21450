#pragma once

#include "engine/core/SceneManager.h"

#include <memory>
#include <string>

namespace app {

// A scene loaded through LoadSceneManager: its name and the load that made it, or why the load failed.
struct SceneInstance {
    std::string name;
    std::shared_ptr<engine::SceneOperation> operation;
    std::string error; // empty when it loaded

    bool Succeeded() const { return error.empty() && operation && operation->Succeeded(); }
    // The scene while it is loaded; null otherwise.
    engine::Scene* Scene() const { return operation ? operation->GetScene() : nullptr; }
};

} // namespace app
