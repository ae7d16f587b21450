#pragma once

#include "app/scenes/SceneInstance.h"
#include "engine/content/AssetReference.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/task/Task.h"

#include <string>

namespace app {

class SceneTransition;

// Scenes by address key, behind the transition screen made from `_transition` when there is one. Its state is
// one per process; the component lives on an object kept across scene loads. A load that fails is reported
// (OnSceneLoadFailed) and, behind the transition, uncovered, so nobody waits for a scene that is not coming.
class LoadSceneManager : public engine::Behaviour {
public:
    static constexpr const char* TAG = "LoadSceneManager";

    // The transition screen's template.
    engine::AssetReference _transition;

    static void LoadSceneAsync(const std::string& name, engine::LoadSceneMode mode, bool activteOnLoad,
                               bool transition);
    static void LoadSceneSingleAsync(const std::string& name);
    static void LoadSceneAdditiveAsync(const std::string& name);

    // The scene whose load through this manager finished last; without a name until the first one.
    static const SceneInstance& CurrentScene() { return _currentScene; }
    static SceneTransition* LoadedTransition() { return _loadedTransition.Get(); }
    static inline engine::Event<const SceneInstance&> OnSceneLoaded;
    static inline engine::Event<const std::string&, const std::string&> OnSceneLoadFailed; // name, reason

    // Loads the scene, holding its activation back unless `activateOnLoad`, then activates it. Fails with an
    // InvalidOperationException when the scene cannot be loaded.
    static engine::Task<SceneInstance> LoadAndActivate(std::string name, engine::LoadSceneMode mode,
                                                       bool activateOnLoad);
    // Forgets the current scene and the transition (tests, a new frame loop).
    static void Reset();

protected:
    void Start() override;

private:
    static void Loaded(const SceneInstance& scene);
    static void Failed(const std::string& name, const std::string& reason);

    static inline SceneInstance _currentScene;
    static inline engine::Ref<SceneTransition> _loadedTransition;
};

} // namespace app
