#pragma once

#include "engine/core/SceneManager.h"

#include <string>

namespace app {

// Scenes by address key from the content catalogue. No transition screen exists yet, so every load runs directly.
class LoadSceneManager {
public:
    static constexpr const char* TAG = "LoadSceneManager";
    static void LoadSceneAsync(const std::string& name, engine::LoadSceneMode mode, bool activteOnLoad,
                               bool transition);
};

} // namespace app
