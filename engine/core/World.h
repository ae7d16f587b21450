#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Behaviour;
class Component;
class GameObject;
class Scene;
} // namespace engine

// The engine's own bookkeeping of scenes, behaviours and destroyed objects. Not for game code.
namespace engine::detail {

class World {
public:
    static World& Get();

    Scene* ActiveScene() const { return active_; }
    void SetActiveScene(Scene* scene) { active_ = scene; }
    Scene* PersistentScene();
    Scene* CreateScene(const std::string& name);
    // Destroys the scene's objects and forgets the scene; returns it for the unloaded notice, freed by the caller.
    std::unique_ptr<Scene> RemoveScene(Scene* scene);
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    // Objects made while a scene is being built go into that scene.
    Scene* SceneForNewObjects() const;
    void SetBuildTarget(Scene* scene) { buildTarget_ = scene; }
    Scene* BuildTarget() const { return buildTarget_; }

    void Register(Behaviour* behaviour);
    void Unregister(Behaviour* behaviour);
    void RequestStart(Behaviour* behaviour);
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    size_t BehaviourCount() const { return behaviourCount_; }

    void Bury(std::unique_ptr<Object> object);
    void FreeGraveyard();
    void DestroyLater(Object* object, int64_t dueGameTimeNs);
    void RunTimedDestroys();

    // Destroys every object of every scene and starts again with one empty scene.
    void Reset();

    // Grows whenever objects, components, their order, their active state or a behaviour's enabled switch change.
    uint64_t TreeVersion() const { return treeVersion_; }
    // The object itself changed (its components, its active state, a behaviour's switch, its place in the tree):
    // its stamp and those of its parents up to the nearest boundary above it are renewed.
    void ObjectChanged(GameObject* object);
    // The list of the object's children changed: its stamp and its parents' up to the nearest boundary, itself
    // included, are renewed.
    void ChildrenChanged(GameObject* object);
    // A boundary (a canvas) keeps the stamps above it unchanged by changes below it; counted, one per holder.
    static void AddTreeBoundary(GameObject* object, int count);

    // Runs a hook of game code; a failure is logged and does not stop the frame.
    static void Guard(const char* hook, const Component* component, const std::function<void()>& call);

private:
    World();
    void Compact();
    void RunPhase(unsigned hook);
    void DestroyRoots(Scene* scene);

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    Scene* buildTarget_ = nullptr;
    int nextSceneHandle_ = 1;

    std::vector<Behaviour*> behaviours_;
    size_t behaviourCount_ = 0;
    bool holes_ = false;
    int iterating_ = 0;
    std::vector<Ref<Behaviour>> pendingStart_;

    uint64_t treeVersion_ = 0;
    std::vector<std::unique_ptr<Object>> graveyard_;
    struct TimedDestroy {
        Ref<Object> object;
        int64_t dueNs;
    };
    std::vector<TimedDestroy> timedDestroys_;
};

} // namespace engine::detail
