/*
 * Builds, activates, copies, moves and destroys the tree of scene objects. Ownership sits in a
 * parent's child list or a scene's root list, and AttachTo and Detach move it between them.
 * Creating and copying first link an object into place and then let UpdateActiveInHierarchy run
 * Awake and OnEnable; destroying runs the hooks, marks the tree, unlinks it and hands it to World.
 * Hooks may change the tree while it is being walked, so flags are set before each hook and tested
 * again after it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

using detail::World;

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components, so nothing outlives what it belongs to.
    children_.clear();
    // Taken from the back, so components go in reverse order of adding and the transform, which
    // CreateIn puts in first, goes last.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return CreateIn(std::move(name), parent, std::make_unique<Transform>());
}

// A destroyed parent counts as none, so the object lands at the root of the scene for new objects.
// The transform is put in directly, without AttachComponent, and so has its Awake run by the
// activation at the end.
GameObject* GameObject::CreateIn(std::string name, GameObject* parent, std::unique_ptr<Transform> transform) {
    if (parent && parent->IsDestroyed()) {
        parent = nullptr;
    }
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    go->transform_ = transform.get();
    transform->gameObject_ = go;
    go->components_.push_back(std::move(transform));
    Scene* scene = parent ? parent->scene_ : World::Get().SceneForNewObjects();
    go->AttachTo(parent, scene, std::move(owned));
    // A new object starts with activeInHierarchy_ false, so this counts as a change and wakes the
    // transform. Under an inactive parent nothing runs until that parent is activated.
    go->UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    return go;
}

// Takes ownership of this object at the given sibling position. With three siblings, index 1 goes
// before the second, 3 goes to the end, and -1 or 5 is appended. Active state is not touched here;
// a caller that needs it updated does so afterwards.
void GameObject::AttachTo(GameObject* parent, Scene* scene, std::unique_ptr<GameObject> self, int index) {
    parent_ = parent;
    auto& list = parent ? parent->children_ : scene->roots_;
    if (index < 0 || static_cast<size_t>(index) > list.size()) {
        list.push_back(std::move(self));
    } else {
        list.insert(list.begin() + index, std::move(self));
    }
    World::Get().ObjectChanged(this);
    if (scene_ != scene) {
        // Descendants keep their own scene pointer, so a move between scenes has to visit the
        // whole tree.
        ForEachInTree([scene](GameObject& g) { g.scene_ = scene; });
    }
}

std::unique_ptr<GameObject> GameObject::Detach() {
    // Reported while parent_ still leads to the old ancestors; AttachTo reports again once the new
    // link is set.
    World::Get().ObjectChanged(this);
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<GameObject> self = std::move(*it);
            list.erase(it);
            parent_ = nullptr;
            return self;
        }
    }
    return nullptr;
}

// On an inactive object the component is only stored and registered; its Awake and OnEnable wait
// for UpdateActiveInHierarchy.
Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    World::Get().ObjectChanged(this);
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        World::Get().Register(b);
    }
    if (activeInHierarchy_ && !destroying_) {
        if (!c->awoken_) {
            c->awoken_ = true;
            World::Guard("Awake", c, [c] { c->Awake(); });
        }
        auto* b = dynamic_cast<Behaviour*>(c);
        // Awake may have destroyed or disabled this component or deactivated the object, so
        // everything is tested afresh. enableCalled_ keeps OnEnable from running twice if Awake
        // already caused it.
        if (b && !c->IsDestroyed() && b->enabled_ && !b->enableCalled_ && activeInHierarchy_) {
            b->enableCalled_ = true;
            World::Get().RequestStart(b);
            World::Guard("OnEnable", b, [b] { b->OnEnable(); });
        }
    }
    return c;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) {
        return;
    }
    activeSelf_ = active;
    // Below an inactive parent this changes nothing further: activeSelf_ is remembered and takes
    // effect when the parent becomes active.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroying_;
    // Stopping here also spares the children, whose state depends on this one. An object switched
    // off by its own activeSelf_ stays false when its parent turns on, so its subtree is not
    // visited.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    World::Get().ObjectChanged(this);
    // Walked by index because a hook may add a component and make the vector reallocate.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // If a hook switched this object back, the nested call has already dealt with the
        // components, so the rest of this pass is skipped.
        if (c->IsDestroyed() || activeInHierarchy_ != now) {
            continue;
        }
        auto* b = dynamic_cast<Behaviour*>(c);
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                World::Guard("Awake", c, [c] { c->Awake(); });
            }
            if (b && !b->IsDestroyed() && b->enabled_ && !b->enableCalled_ && activeInHierarchy_) {
                b->enableCalled_ = true;
                World::Get().RequestStart(b);
                World::Guard("OnEnable", b, [b] { b->OnEnable(); });
            }
        } else if (b && b->enableCalled_) {
            // Only a behaviour that had its OnEnable gets OnDisable, which keeps the two paired.
            b->enableCalled_ = false;
            b->Deactivated();
            World::Guard("OnDisable", b, [b] { b->OnDisable(); });
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        if (activeInHierarchy_ != now) {
            break;
        }
        children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
    }
}

void GameObject::SetLayerRecursively(int layer) {
    ForEachInTree([layer](GameObject& g) { g.layer_ = layer; });
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->IsDestroyed()) {
            continue;
        }
        if (child->name_ == name) {
            return child.get();
        }
        // A child's whole subtree is searched before its next sibling: with children A and X,
        // where A also holds an X, the one inside A is returned.
        if (GameObject* found = child->FindDescendant(name)) {
            return found;
        }
    }
    return nullptr;
}

void GameObject::DestroyChildren() {
    // Gathered first, since destroying a child takes it out of children_ and would upset a loop
    // over that list.
    std::vector<Ref<GameObject>> kids;
    for (const auto& c : children_) {
        kids.emplace_back(c.get());
    }
    for (auto& k : kids) {
        Object::Destroy(k.Get());
    }
}

void GameObject::RunDisableHooks() {
    bool wasActive = activeInHierarchy_;
    // Cleared before the hooks, so OnDisable already sees the object as inactive.
    activeInHierarchy_ = false;
    if (wasActive) {
        for (size_t i = 0; i < components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(components_[i].get());
            if (b && b->enableCalled_) {
                b->enableCalled_ = false;
                b->Deactivated();
                World::Guard("OnDisable", b, [b] { b->OnDisable(); });
            }
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->RunDisableHooks();
    }
}

void GameObject::RunDestroyHooks() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A component that never woke, because its object was never active, gets no OnDestroy.
        if (c->awoken_ && !c->IsDestroyed()) {
            World::Guard("OnDestroy", c, [c] { c->OnDestroy(); });
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->RunDestroyHooks();
    }
}

void GameObject::MarkTreeDestroyed() {
    World::Get().ObjectChanged(this);
    for (auto& c : components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            World::Get().Unregister(b);
        }
        c->MarkDestroyed();
    }
    MarkDestroyed();
    for (auto& child : children_) {
        child->MarkTreeDestroyed();
    }
}

// Works in whole-tree passes. For a parent P with child C the order is OnDisable on P, OnDisable
// on C, OnDestroy on P, OnDestroy on C; only then does anything read as destroyed. A repeated call
// from inside a hook returns at once.
void GameObject::DestroyTree() {
    if (destroying_ || IsDestroyed()) {
        return;
    }
    // Set on the whole tree up front: UpdateActiveInHierarchy then can't turn any of it on again,
    // and a component added by a hook isn't woken.
    ForEachInTree([](GameObject& g) { g.destroying_ = true; });
    RunDisableHooks();
    RunDestroyHooks();
    // Gather the destroy notices first: a listener may run arbitrary code once the tree reads as destroyed.
    std::vector<Object*> tree;
    ForEachInTree([&tree](GameObject& g) {
        tree.push_back(&g);
        for (auto& c : g.components_) {
            tree.push_back(c.get());
        }
    });
    MarkTreeDestroyed();
    // Holding the tree here keeps the raw pointers gathered above valid while the notices are
    // raised.
    std::unique_ptr<GameObject> self = Detach();
    for (Object* o : tree) {
        World::Guard("Destroyed", nullptr, [o] { o->destroyed_.Raise(); });
    }
    if (self) {
        World::Get().Bury(std::move(self));
    }
}

void GameObject::DestroyComponent(Component* component) {
    if (component->IsDestroyed()) {
        return;
    }
    auto* b = dynamic_cast<Behaviour*>(component);
    if (b && b->enableCalled_) {
        b->enableCalled_ = false;
        b->Deactivated();
        World::Guard("OnDisable", b, [b] { b->OnDisable(); });
    }
    // OnDisable may itself have destroyed this component or its object, in which case the
    // remaining steps are already done.
    if (component->IsDestroyed()) {
        return;
    }
    if (component->awoken_) {
        World::Guard("OnDestroy", component, [component] { component->OnDestroy(); });
    }
    if (component->IsDestroyed()) {
        return;
    }
    if (b) {
        World::Get().Unregister(b);
    }
    component->MarkDestroyed();
    World::Get().ObjectChanged(this);
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() == component) {
            std::unique_ptr<Component> owned = std::move(*it);
            components_.erase(it);
            // Raised after the component has left the list but while owned still holds it, so
            // listeners no longer find it on the object.
            World::Guard("Destroyed", nullptr, [component] { component->destroyed_.Raise(); });
            World::Get().Bury(std::move(owned));
            break;
        }
    }
}

// Builds a detached copy with no scene, no registration and no hooks run; destroyed components and
// children are left out. The map pairs each original with its copy for the later remapping of
// references.
std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject& original, CloneMap& map) {
    std::unique_ptr<GameObject> copy(new GameObject(original.name_));
    copy->activeSelf_ = original.activeSelf_;
    copy->layer_ = original.layer_;
    map.Add(&original, copy.get());
    for (const auto& c : original.components_) {
        if (c->IsDestroyed()) {
            continue;
        }
        std::unique_ptr<Component> clone = c->Clone();
        if (!clone) {
            if (c.get() == original.transform_) {
                // An object can't do without its transform, so this one is copied directly; any
                // other component that gives no clone is dropped with a warning.
                clone = std::make_unique<Transform>(*original.transform_);
            } else {
                Log::Warning("Instantiate: a component of \"" + original.name_ + "\" cannot be copied and is left out.");
                continue;
            }
        }
        clone->gameObject_ = copy.get();
        if (c.get() == original.transform_) {
            copy->transform_ = static_cast<Transform*>(clone.get());
        }
        map.Add(c.get(), clone.get());
        copy->components_.push_back(std::move(clone));
    }
    for (const auto& child : original.children_) {
        if (child->IsDestroyed()) {
            continue;
        }
        std::unique_ptr<GameObject> childCopy = CloneTree(*child, map);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

GameObject* GameObject::Instantiate(const GameObject& original, GameObject* parent, bool worldPositionStays) {
    CloneMap map;
    return InstantiateMapped(original, parent, worldPositionStays, map);
}

GameObject* GameObject::InstantiateMapped(const GameObject& original, GameObject* parent, bool worldPositionStays,
                                          CloneMap& map) {
    if (original.IsDestroyed()) {
        return nullptr;
    }
    if (parent && parent->IsDestroyed()) {
        parent = nullptr;
    }
    std::unique_ptr<GameObject> owned = CloneTree(original, map);
    GameObject* copy = owned.get();
    copy->name_ += "(Clone)";
    // Waits until the whole tree is copied, because a component may refer to an object that is
    // cloned after it.
    copy->ForEachInTree([&map](GameObject& g) {
        for (auto& c : g.components_) {
            c->RemapReferences(map);
        }
    });
    Vector3 worldPos = original.transform_->Position();
    Quaternion worldRot = original.transform_->Rotation();
    Vector3 worldScale = original.transform_->LossyScale();
    Scene* scene = parent ? parent->scene_ : World::Get().SceneForNewObjects();
    copy->scene_ = nullptr;
    copy->AttachTo(parent, scene, std::move(owned));
    if (worldPositionStays && parent) {
        copy->transform_->SetPosition(worldPos);
        copy->transform_->SetRotation(worldRot);
        Vector3 ps = parent->transform_->LossyScale();
        // Local scale is world scale divided by the parent's, per axis: world 6 under a parent of
        // 2 gives 3. A parent axis of zero gives 0 instead of a division by zero.
        auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        copy->transform_->SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    copy->ForEachInTree([](GameObject& g) {
        for (auto& c : g.components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                World::Get().Register(b);
            }
        }
    });
    // Comes last, so that Awake and OnEnable see the copy linked, placed, registered and with its
    // references remapped.
    copy->UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    return copy;
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->IsDestroyed()) {
        return;
    }
    GameObject* root = object;
    while (root->parent_) {
        root = root->parent_;
    }
    Scene* persistent = World::Get().PersistentScene();
    if (root->scene_ == persistent) {
        return;
    }
    std::unique_ptr<GameObject> owned = root->Detach();
    // AttachTo passes the new scene down to every descendant. Active state stays as it was, so the
    // move runs no enable or disable hooks.
    root->AttachTo(nullptr, persistent, std::move(owned));
}

} // namespace engine
