/*
 * Loads and unloads scenes by running registered builders against the world. Async requests join
 * one queue, which ProcessOperations works through from the frame loop in order, handing each to
 * Activate or Unload; LoadSceneNow calls Activate directly and passes by the queue. Events are
 * raised in the middle of these steps, so handlers run while a load or unload is still under way.
 * Exceptions from builders and handlers are logged and do not stop the operation.
 */
#include "engine/core/SceneManager.h"

#include "base/StaticResets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <deque>
#include <map>

namespace engine {

using detail::World;

namespace {

struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::deque<std::shared_ptr<SceneOperation>> queue;
};

SceneState& St() {
    static SceneState s;
    return s;
}

Scene* FindLoaded(std::string_view name) {
    for (const auto& s : World::Get().Scenes()) {
        if (s->Name() == name) {
            return s.get();
        }
    }
    return nullptr;
}

// Operations remember a handle instead of a pointer, so looking up a scene that has since been
// unloaded gives null and not a stale address.
Scene* FindByHandle(int handle) {
    for (const auto& s : World::Get().Scenes()) {
        if (s->Handle() == handle) {
            return s.get();
        }
    }
    return nullptr;
}

// Contains an exception thrown by a handler, so the load or unload that raised the event still
// runs to its end.
void RaiseSafely(const char* what, const std::function<void()>& f) {
    try {
        f();
    } catch (...) {
        Log::Exception(std::current_exception(), what);
    }
}

} // namespace

Scene* SceneOperation::GetScene() const { return sceneHandle_ ? FindByHandle(sceneHandle_) : nullptr; }

// Registering a name again replaces its builder.
void SceneManager::RegisterScene(std::string name, Builder builder) { St().builders[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return St().builders.find(name) != St().builders.end(); }

void SceneManager::ClearRegistrations() { St().builders.clear(); }

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneOperation>();
    op->kind_ = SceneOperation::Kind::Load;
    op->mode_ = mode;
    op->name_ = std::string(name);
    op->requestedFrame_ = Time::FrameCount();
    // An unknown name is reported at once: the operation comes back done, with Succeeded still
    // false, and never joins the queue.
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + op->name_ + "' couldn't be loaded because no scene of that name is registered.");
        op->done_ = true;
        op->progress_ = 1.0f;
        return op;
    }
    St().queue.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneOperation>();
    op->kind_ = SceneOperation::Kind::Unload;
    op->name_ = std::string(name);
    op->requestedFrame_ = Time::FrameCount();
    // Whether the scene is loaded is checked only when its turn comes, since a load queued earlier
    // may still bring it in.
    St().queue.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::ReloadActiveScene() {
    Scene* active = GetActiveScene();
    // With no active scene, the empty name goes through the usual registration check.
    return LoadSceneAsync(active ? active->Name() : std::string_view{}, LoadSceneMode::Single);
}

bool SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because no scene of that name is registered.");
        return false;
    }
    // This operation is never queued, so it runs ahead of requests still waiting, and the builder
    // and handlers have finished when the call returns.
    SceneOperation op;
    op.mode_ = mode;
    op.name_ = std::string(name);
    return Activate(op);
}

bool SceneManager::Activate(SceneOperation& op) {
    World& world = World::Get();
    auto builder = St().builders.find(op.name_);
    if (builder == St().builders.end()) {
        return false;
    }
    // A copy, so the function being run stays alive even if a handler or the builder itself
    // registers or clears scenes meanwhile.
    Builder build = builder->second;
    const Scene* previousActive = world.ActiveScene();
    if (op.mode_ == LoadSceneMode::Single) {
        // The pointers are collected first because RemoveScene changes the list that would
        // otherwise be under iteration.
        std::vector<Scene*> old;
        for (const auto& s : world.Scenes()) {
            old.push_back(s.get());
        }
        for (Scene* s : old) {
            // Ownership passes to this local, so the scene object still exists while the handlers
            // look at it and is destroyed at the end of each pass.
            std::unique_ptr<Scene> gone = world.RemoveScene(s);
            if (gone) {
                RaiseSafely("sceneUnloaded handler", [&] { SceneUnloaded.Raise(*gone); });
            }
        }
    }
    Scene* scene = world.CreateScene(op.name_);
    // An additive load leaves the active scene alone unless there is none.
    if (op.mode_ == LoadSceneMode::Single || !world.ActiveScene()) {
        world.SetActiveScene(scene);
    }
    // Saved and put back afterwards, so a builder that itself loads a scene gets its own target
    // back when the inner load returns.
    Scene* outerTarget = world.BuildTarget();
    world.SetBuildTarget(scene);
    try {
        build(*scene);
    } catch (...) {
        // A builder that throws does not fail the load: the scene stays with what was built so
        // far, the events follow and the result is true.
        Log::Exception(std::current_exception(), "Building scene '" + op.name_ + "'");
    }
    world.SetBuildTarget(outerTarget);
    op.sceneHandle_ = scene->Handle();
    RaiseSafely("sceneLoaded handler", [&] { SceneLoaded.Raise(*scene, op.mode_); });
    if (world.ActiveScene() != previousActive) {
        RaiseSafely("activeSceneChanged handler", [&] { ActiveSceneChanged.Raise(previousActive, world.ActiveScene()); });
    }
    return true;
}

bool SceneManager::Unload(SceneOperation& op) {
    World& world = World::Get();
    Scene* scene = FindLoaded(op.name_);
    if (!scene) {
        Log::Error("Scene '" + op.name_ + "' couldn't be unloaded because it is not loaded.");
        return false;
    }
    // The persistent scene is not in this list, so the check keeps at least one ordinary scene
    // loaded.
    if (world.Scenes().size() == 1) {
        Log::Error("Unloading the last loaded scene '" + op.name_ + "' is not supported.");
        return false;
    }
    const Scene* previousActive = world.ActiveScene();
    std::unique_ptr<Scene> gone = world.RemoveScene(scene);
    if (gone) {
        RaiseSafely("sceneUnloaded handler", [&] { SceneUnloaded.Raise(*gone); });
    }
    if (world.ActiveScene() != previousActive) {
        RaiseSafely("activeSceneChanged handler", [&] { ActiveSceneChanged.Raise(nullptr, world.ActiveScene()); });
    }
    return true;
}

void SceneManager::ProcessOperations() {
    auto& queue = St().queue;
    while (!queue.empty()) {
        std::shared_ptr<SceneOperation> op = queue.front();
        if (op->requestedFrame_ >= Time::FrameCount()) {
            break;
        }
        if (op->kind_ == SceneOperation::Kind::Load && op->progress_ < 0.9f) {
            op->progress_ = 0.9f;
        }
        if (op->kind_ == SceneOperation::Kind::Load && !op->allowActivation_) {
            // The held-back load stays at the head of the queue, which is what keeps later
            // operations waiting.
            break;
        }
        // Removed before it runs, so the queue no longer holds it if a handler reaches the queue
        // again. The local shared_ptr keeps the operation alive.
        queue.pop_front();
        op->succeeded_ = op->kind_ == SceneOperation::Kind::Load ? Activate(*op) : Unload(*op);
        op->progress_ = 1.0f;
        // Progress and the done flag are final before the event goes out, so completion handlers
        // see a finished operation.
        op->done_ = true;
        RaiseSafely("scene operation completion", [&] { op->completed_.Raise(); });
    }
}

Scene* SceneManager::GetActiveScene() { return World::Get().ActiveScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    World& world = World::Get();
    // The persistent scene cannot be made active. Choosing the scene that is already active
    // succeeds without raising an event.
    if (!scene || !scene->IsLoaded() || scene->IsPersistent()) {
        return false;
    }
    const Scene* previous = world.ActiveScene();
    world.SetActiveScene(scene);
    if (previous != scene) {
        RaiseSafely("activeSceneChanged handler", [&] { ActiveSceneChanged.Raise(previous, scene); });
    }
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) { return FindLoaded(name); }

int SceneManager::SceneCount() { return static_cast<int>(World::Get().Scenes().size()); }

// Drops waiting operations without completing them, so their Completed event is not raised.
// Registered builders and loaded scenes stay as they are.
void SceneManager::Reset() { St().queue.clear(); }

} // namespace engine

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("engine::SceneManager", &engine::SceneManager::Reset);
} // namespace
