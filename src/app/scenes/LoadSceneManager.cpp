/*
 * Loads scenes by name, either behind a transition screen or directly, with the current scene and
 * the screen held in static state. Start fills the screen's slot once its template is
 * instantiated, and LoadSceneAsync picks the path by that slot and the caller's flag. On the
 * direct path LoadAndActivate does the load here; on the other the screen runs it and calls back.
 * Both paths end in Loaded or Failed, which raise the events.
 */
#include "app/scenes/LoadSceneManager.h"

#include "app/scenes/SceneTransition.h"
#include "engine/content/HandleTasks.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"

namespace app {

void LoadSceneManager::Start() {
    if (!_transition.RuntimeKeyIsValid()) {
        return;
    }
    // The instance may arrive after this component is gone, so the callback holds a reference it
    // can test instead of a bare pointer.
    engine::Ref<LoadSceneManager> self(this);
    _transition.InstantiateAsync(GetGameObject())->OnCompleted([self](engine::InstanceHandle& handle) {
        engine::GameObject* instance = handle.Result();
        if (!self || instance == nullptr) {
            return; // later loads run without a transition
        }
        if (auto* transition = instance->GetComponent<SceneTransition>()) {
            _loadedTransition = engine::Ref<SceneTransition>(transition);
            // The screen waits switched off until a load needs it.
            instance->SetActive(false);
        }
    });
}

void LoadSceneManager::LoadSceneAsync(const std::string& name, engine::LoadSceneMode mode, bool activteOnLoad,
                                      bool transition) {
    const char* modeName = mode == engine::LoadSceneMode::Single ? "Single" : "Additive";
    engine::Log::Info(std::string(TAG) + " LoadSceneAsync with params \n name :" + name + " ,  mode : " + modeName +
                      " ,activteOnLoad : " + (activteOnLoad ? "True" : "False") +
                      " , transition : " + (transition ? "True" : "False") + " ");
    if (SceneTransition* screen = _loadedTransition.Get(); screen != nullptr && transition) {
        engine::Ref<SceneTransition> held(screen);
        // The object goes active before Load because the cover animation runs as a routine on it,
        // and switching the object off ends such routines.
        screen->GetGameObject()->SetActive(true);
        screen->Load(name, [held](const SceneInstance& reported) {
            // A copy first: putting the screen away ends the routine that holds what was reported.
            const SceneInstance scene = reported;
            // The screen is put away before the report, so listeners of either event run with it
            // already off.
            if (SceneTransition* s = held.Get()) {
                s->GetGameObject()->SetActive(false);
            }
            if (scene.Succeeded()) {
                Loaded(scene);
            } else {
                Failed(scene.name, scene.error);
            }
        });
        return;
    }
    // The coroutine takes its values as parameters, not captures: parameters are copied into its
    // frame, while the closure itself is gone once this statement ends.
    [](std::string name, engine::LoadSceneMode mode, bool activate) -> engine::Task<void> {
        try {
            const engine::Task<SceneInstance> load = LoadAndActivate(name, mode, activate);
            Loaded(co_await load);
        } catch (const std::exception& e) {
            Failed(name, e.what());
        }
    }(name, mode, activteOnLoad)
                                                      .Forget();
}

void LoadSceneManager::LoadSceneSingleAsync(const std::string& name) {
    LoadSceneAsync(name, engine::LoadSceneMode::Single, false, true);
}

void LoadSceneManager::LoadSceneAdditiveAsync(const std::string& name) {
    LoadSceneAsync(name, engine::LoadSceneMode::Additive, false, true);
}

// Waits in two steps so that activation can be held back. With `activateOnLoad` false, a load at
// progress 0.9 that is not done leaves the first wait, is allowed to activate, and is then awaited
// to its end. Waiting for done alone would wait on an activation that is granted only afterwards.
engine::Task<SceneInstance> LoadSceneManager::LoadAndActivate(std::string name, engine::LoadSceneMode mode,
                                                              bool activateOnLoad) {
    auto operation = engine::SceneManager::LoadSceneAsync(name, mode);
    operation->SetAllowSceneActivation(activateOnLoad);
    // Each awaited task is made in a statement of its own: g++ 12 destroys temporaries of a co_await operand
    // twice (a shared pointer captured there would be released twice).
    const engine::Task<void> ready =
        engine::WaitUntil([operation] { return operation->IsDone() || operation->Progress() >= 0.9f; });
    co_await ready;
    if (!operation->IsDone()) {
        operation->SetAllowSceneActivation(true);
        const engine::Task<void> activated = operation->AsTask();
        co_await activated;
    }
    // Checked once the operation has ended, since progress says nothing about the outcome.
    if (!operation->Succeeded()) {
        throw engine::InvalidOperationException("The scene " + name + " could not be loaded.");
    }
    SceneInstance loaded;
    loaded.name = name;
    loaded.operation = operation;
    co_return loaded;
}

// The current scene is set before the event, so a listener that reads CurrentScene gets the new
// one.
void LoadSceneManager::Loaded(const SceneInstance& scene) {
    _currentScene = scene;
    OnSceneLoaded.Raise(scene);
}

// The current scene keeps its value: a failed load does not replace the last one that finished.
void LoadSceneManager::Failed(const std::string& name, const std::string& reason) {
    engine::Log::Error(std::string("[") + TAG + "] " + reason);
    OnSceneLoadFailed.Raise(name, reason);
}

void LoadSceneManager::Reset() {
    _currentScene = {};
    _loadedTransition = {};
}

} // namespace app
