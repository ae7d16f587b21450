/*
 * Owns the scenes and tracks the behaviours whose hooks run each frame, the starts still waiting
 * and the objects on their way out. Game code called from here may create, destroy or switch
 * objects at any moment, so loops walk copies, swapped-out lists or fixed counts. Destroyed
 * objects handed to Bury stay in memory until FreeGraveyard, and unregistered behaviours leave
 * empty slots until no phase is running. Version stamps on the objects record which parts of the
 * tree have changed.
 */
#include "engine/core/World.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine::detail {

World& World::Get() {
    static World world;
    return world;
}

World::World() {
    persistent_.reset(new Scene("DontDestroyOnLoad", -1, true));
    active_ = CreateScene("");
}

Scene* World::PersistentScene() { return persistent_.get(); }

// At most 100 passes are made, so a hook that creates a new root for each one destroyed cannot
// keep this going forever.
void World::DestroyRoots(Scene* scene) {
    // Hooks may add objects to the scene while it empties; go on until nothing is left.
    for (int pass = 0; pass < 100 && !scene->roots_.empty(); ++pass) {
        // Walks a copy, because hooks run by Destroy may change the scene's own list.
        std::vector<Ref<GameObject>> roots;
        for (const auto& r : scene->roots_) {
            roots.emplace_back(r.get());
        }
        for (auto& r : roots) {
            Object::Destroy(r.Get());
        }
        // Roots already being destroyed by an outer call are off limits to hooks now; take them off the scene.
        for (auto& r : scene->roots_) {
            if (r->IsDestroyed()) {
                Bury(std::move(r));
            }
        }
        // Burying moved the owners out and left null entries behind; they are removed after the
        // loop so that its iteration stays valid.
        std::erase_if(scene->roots_, [](const std::unique_ptr<GameObject>& r) { return r == nullptr; });
    }
}

Scene* World::CreateScene(const std::string& name) {
    // Handles only count up, across Reset too, so a new scene does not take the handle of an old
    // one.
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, nextSceneHandle_++, false)));
    return scenes_.back().get();
}

std::unique_ptr<Scene> World::RemoveScene(Scene* scene) {
    // Objects made while the scene's objects are destroyed land in another scene.
    if (buildTarget_ == scene) {
        buildTarget_ = nullptr;
    }
    DestroyRoots(scene);
    scene->loaded_ = false;
    // Stays null if the scene is not in the list.
    std::unique_ptr<Scene> out;
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
        if (it->get() == scene) {
            out = std::move(*it);
            scenes_.erase(it);
            break;
        }
    }
    if (active_ == scene) {
        // The earliest created of the remaining scenes takes over. With none left, new objects go
        // to the persistent scene.
        active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    }
    return out;
}

Scene* World::SceneForNewObjects() const {
    if (buildTarget_) {
        return buildTarget_;
    }
    if (active_) {
        return active_;
    }
    return persistent_.get();
}

void World::Register(Behaviour* behaviour) {
    // The behaviour remembers its slot, so Unregister finds it without a search.
    behaviour->registryIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(behaviour);
    ++behaviourCount_;
}

void World::Unregister(Behaviour* behaviour) {
    int index = behaviour->registryIndex_;
    // A behaviour that is not in the slot it remembers is ignored, so unregistering twice does not
    // lower the count twice.
    if (index < 0 || static_cast<size_t>(index) >= behaviours_.size() || behaviours_[static_cast<size_t>(index)] != behaviour) {
        return;
    }
    // The slot is emptied, not erased: a running phase goes by index, and shifting the list would
    // make it skip a behaviour.
    behaviours_[static_cast<size_t>(index)] = nullptr;
    behaviour->registryIndex_ = -1;
    --behaviourCount_;
    holes_ = true;
    if (iterating_ == 0) {
        Compact();
    }
}

// Closes the gaps, keeps the order and corrects the remembered slots: A, null, C becomes A, C, and
// C's index goes from 2 to 1.
void World::Compact() {
    if (!holes_) {
        return;
    }
    size_t out = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        if (Behaviour* b = behaviours_[i]) {
            b->registryIndex_ = static_cast<int>(out);
            behaviours_[out++] = b;
        }
    }
    behaviours_.resize(out);
    holes_ = false;
}

void World::RequestStart(Behaviour* behaviour) {
    // The pending flag keeps a behaviour from being queued twice.
    if (!behaviour->started_ && !behaviour->startPending_) {
        behaviour->startPending_ = true;
        pendingStart_.emplace_back(behaviour);
    }
}

void World::Guard(const char* hook, const Component* component, const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        std::string where = std::string(hook) + " of " + (component ? "\"" + component->Name() + "\"" : "a component");
        Log::Exception(std::current_exception(), where);
    }
}

void World::RunStarts() {
    // Only behaviours waiting before this frame's update start now; the ones made during it wait for the next.
    std::vector<Ref<Behaviour>> batch;
    batch.swap(pendingStart_);
    for (auto& ref : batch) {
        Behaviour* b = ref.Get();
        if (!b) {
            continue;
        }
        // Cleared before the checks below, so a behaviour skipped as inactive can be queued again
        // by RequestStart.
        b->startPending_ = false;
        if (b->started_) {
            continue;
        }
        if (!b->IsActiveAndEnabled()) {
            // Starts when it is next enabled on an active object.
            continue;
        }
        // Set before the call, so a Start that throws is not run a second time.
        b->started_ = true;
        Guard("Start", b, [b] { b->Start(); });
    }
}

void World::RunPhase(unsigned hook) {
    ++iterating_;
    // The count is fixed up front: behaviours registered during the phase are appended beyond it
    // and first run in a later one. Access goes by index because such an append may move the
    // vector's storage.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && (b->hooks_ & hook) && b->enableCalled_) {
            if (hook == Behaviour::HasUpdate) {
                Guard("Update", b, [b] { b->Update(); });
            } else {
                Guard("LateUpdate", b, [b] { b->LateUpdate(); });
            }
        }
    }
    --iterating_;
    // A phase may run inside another; only the outermost one may move slots.
    if (iterating_ == 0) {
        Compact();
    }
}

void World::RunUpdates() { RunPhase(Behaviour::HasUpdate); }
void World::RunLateUpdates() { RunPhase(Behaviour::HasLateUpdate); }

void World::Bury(std::unique_ptr<Object> object) { graveyard_.push_back(std::move(object)); }

void World::FreeGraveyard() {
    // Freeing may run destructors that bury more; loop until empty.
    while (!graveyard_.empty()) {
        std::vector<std::unique_ptr<Object>> dead;
        // Destructors may call Bury, so the list being freed must not be the one they append to.
        dead.swap(graveyard_);
        dead.clear();
    }
}

void World::DestroyLater(Object* object, int64_t dueGameTimeNs) { timedDestroys_.push_back({Ref<Object>(object), dueGameTimeNs}); }

void World::RunTimedDestroys() {
    if (timedDestroys_.empty()) {
        return;
    }
    // Due times are in scaled game time, so they come no nearer while the time scale is 0.
    int64_t now = Time::GameTimeNs();
    std::vector<TimedDestroy> due;
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (!it->object) {
            it = timedDestroys_.erase(it);
        } else if (it->dueNs <= now) {
            due.push_back(std::move(*it));
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // Destroying waits until the scan is over, since a hook may call DestroyLater and invalidate
    // the iterator.
    for (auto& d : due) {
        Object::Destroy(d.object.Get());
    }
}

void World::ObjectChanged(GameObject* object) {
    ++treeVersion_;
    if (object) {
        // The object's own stamp is renewed even if it is a boundary, and the climb goes on from
        // its parent. A change to a canvas thus also reaches the objects above it.
        object->subtreeStamp_ = treeVersion_;
        ChildrenChanged(object->parent_);
    }
}

void World::ChildrenChanged(GameObject* object) {
    ++treeVersion_;
    for (GameObject* g = object; g; g = g->parent_) {
        g->subtreeStamp_ = treeVersion_;
        // The boundary is stamped before the climb stops. With root, canvas and panel nested in
        // that order, a change to the panel's children stamps the panel and the canvas, and the
        // root keeps its stamp.
        if (g->treeBoundaries_ > 0) {
            break;
        }
    }
}

void World::AddTreeBoundary(GameObject* object, int count) {
    object->treeBoundaries_ += count;
}

// Objects are destroyed and the graveyard is emptied while the scenes still exist, so hooks and
// destructors can still reach them. The tree version is not set back, so stamps remembered from
// before do not match new ones.
void World::Reset() {
    for (Scene* scene : Scene::LoadedScenes()) {
        DestroyRoots(scene);
    }
    FreeGraveyard();
    scenes_.clear();
    persistent_.reset(new Scene("DontDestroyOnLoad", -1, true));
    buildTarget_ = nullptr;
    pendingStart_.clear();
    timedDestroys_.clear();
    behaviours_.clear();
    behaviourCount_ = 0;
    holes_ = false;
    active_ = CreateScene("");
}

} // namespace engine::detail
