#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

#include <string>

namespace engine {
class GameObject;
}

namespace Zolt::UI::Controller {

// Page templates by address key, through the content catalogue.
class AssetManager : public engine::Behaviour {
public:
    // The first live instance.
    static inline engine::Ref<AssetManager> Instance;

    // A new instance of the template stored under `assetName` (no parent, local placement); none when the key
    // does not resolve or the build fails.
    engine::Task<engine::Ref<engine::GameObject>> InstantiateAsync(std::string assetName);
    // Gives an instance the content system made back to it, which destroys it; false for anything else.
    bool ReleaseInstance(engine::GameObject* t);

protected:
    void Awake() override;
};

} // namespace Zolt::UI::Controller
