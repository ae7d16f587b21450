#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

template <class T>
class Task;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// One scene load or unload, done on the frame loop. A load reaches progress 0.9 one frame after it was asked for;
// it then activates at once, or, with activation held back, on the first frame after activation is allowed.
// Operations complete in the order they were asked for; one held back keeps the later ones waiting.
class SceneOperation {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    // False when the scene is not registered (or, for an unload, not loaded).
    bool Succeeded() const { return succeeded_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    const std::string& SceneName() const { return name_; }
    // The loaded scene once done (null for unloads and failures, and after it is unloaded again).
    Scene* GetScene() const;
    // Raised once when the operation is done.
    Event<>& Completed() { return completed_; }
    // Completes when the operation is done (successfully or not). Tasks sit above core: defined in
    // engine/task/SceneOperationTask.cpp, so callers include engine/task/Task.h and link the task folder.
    Task<void> AsTask();

private:
    friend class SceneManager;
    enum class Kind { Load, Unload };
    Kind kind_ = Kind::Load;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    std::string name_;
    int requestedFrame_ = 0;
    float progress_ = 0.0f;
    bool allowActivation_ = true;
    bool done_ = false;
    bool succeeded_ = false;
    int sceneHandle_ = 0;
    Event<> completed_;
};

// Scenes by name, each built by a registered builder that makes its objects.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void RegisterScene(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);
    // Forgets every registered builder (tests).
    static void ClearRegistrations();

    // Single: every loaded scene is unloaded (its objects destroyed, objects kept across loads stay), then the new
    // scene is built and becomes the active scene. Additive: the scene is built beside the others.
    static std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);
    // Loads the active scene again.
    static std::shared_ptr<SceneOperation> ReloadActiveScene();
    // Loads at once, outside the frame loop (the first scene at launch). False when not registered.
    static bool LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);
    static int SceneCount();

    static inline Event<const Scene&, LoadSceneMode> SceneLoaded;
    static inline Event<const Scene&> SceneUnloaded;
    static inline Event<const Scene*, const Scene*> ActiveSceneChanged;

    // Frame loop only.
    static void ProcessOperations();
    static void Reset();

private:
    static bool Activate(SceneOperation& op);
    static bool Unload(SceneOperation& op);
};

} // namespace engine
