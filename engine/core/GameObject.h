#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Scene;
class Transform;

namespace detail {
class World;
}

// A named scene object: active state, layer, a transform, components, children. Objects are owned by their parent
// or, at the root, by their scene; game code holds them through Ref<GameObject>.
class GameObject final : public Object {
public:
    // A new object in the active scene (or the scene being built), under `parent` when given (local placement zero).
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    // The same with another transform kind (a rectangle transform for UI objects).
    template <class TTransform>
    static GameObject* CreateWith(std::string name, GameObject* parent = nullptr);

    // A copy of `original` and its children, named with "(Clone)" added, under `parent` (or at the root of the active
    // scene). The copy keeps the original's local placement, or its world placement when `worldPositionStays`.
    static GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr,
                                   bool worldPositionStays = false);
    // Copies the component's object and returns the copy's matching component.
    template <class T>
        requires std::is_base_of_v<Component, T>
    static T* Instantiate(const T& original, GameObject* parent = nullptr, bool worldPositionStays = false);

    // Moves a root object into the scene that survives scene loads (a child's root is moved).
    static void DontDestroyOnLoad(GameObject* object);

    // The first component of type T in the loaded scenes, depth-first from each scene's roots.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetLayerRecursively(int layer);
    Transform* GetTransform() const { return transform_; }
    Scene* GetScene() const { return scene_; }
    GameObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Searches this object and its descendants (inactive ones too when asked), depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Searches this object and its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    // The existing component of type T, else a new one.
    template <class T>
    T* GetOrAddComponent();

    // The first descendant with this name, depth-first, inactive ones included.
    GameObject* FindDescendant(std::string_view name) const;
    // Every object of this tree, depth-first, this one first.
    template <class F>
    void ForEachInTree(F&& f);
    // Destroys every child now.
    void DestroyChildren();

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Renewed (never reused, never 0 once made) whenever something in this object's tree changes, up to the nearest
    // boundary below: a cache of the tree (a canvas's walk) compares it instead of walking the tree again.
    uint64_t SubtreeStamp() const { return subtreeStamp_; }

private:
    friend class Transform;
    friend class Component;
    friend class Object;
    friend class Scene;
    friend class detail::World;

    explicit GameObject(std::string name);
    static GameObject* CreateIn(std::string name, GameObject* parent, std::unique_ptr<Transform> transform);
    Component* AttachComponent(std::unique_ptr<Component> component);
    void DestroyComponent(Component* component);
    void DestroyTree();
    void RunDisableHooks();
    void RunDestroyHooks();
    void MarkTreeDestroyed();
    void UpdateActiveInHierarchy(bool parentActive);
    std::unique_ptr<GameObject> Detach();
    void AttachTo(GameObject* parent, Scene* scene, std::unique_ptr<GameObject> self, int index = -1);
    static std::unique_ptr<GameObject> CloneTree(const GameObject& original, CloneMap& map);
    static GameObject* InstantiateMapped(const GameObject& original, GameObject* parent, bool worldPositionStays,
                                         CloneMap& map);

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    int layer_ = 0;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    uint64_t subtreeStamp_ = 0;
    int treeBoundaries_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class TTransform>
GameObject* GameObject::CreateWith(std::string name, GameObject* parent) {
    return CreateIn(std::move(name), parent, std::make_unique<TTransform>());
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(!std::is_base_of_v<Transform, T>, "an object has exactly one transform");
    return static_cast<T*>(AttachComponent(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (!c->IsDestroyed()) {
            if (T* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (!c->IsDestroyed()) {
            if (T* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (const auto& child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) {
        return out;
    }
    for (T* t : GetComponents<T>()) {
        out.push_back(t);
    }
    for (const auto& child : children_) {
        for (T* t : child->GetComponentsInChildren<T>(includeInactive)) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* g = this; g; g = g->parent_) {
        if (includeInactive || g->activeInHierarchy_) {
            if (T* t = g->GetComponent<T>()) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
T* GameObject::GetOrAddComponent() {
    if (T* t = GetComponent<T>()) {
        return t;
    }
    return AddComponent<T>();
}

template <class F>
void GameObject::ForEachInTree(F&& f) {
    f(*this);
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->ForEachInTree(f);
    }
}

template <class T>
    requires std::is_base_of_v<Component, T>
T* GameObject::Instantiate(const T& original, GameObject* parent, bool worldPositionStays) {
    GameObject* source = original.GetGameObject();
    if (!source) {
        return nullptr;
    }
    CloneMap map;
    InstantiateMapped(*source, parent, worldPositionStays, map);
    return dynamic_cast<T*>(map.Find(&original));
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

} // namespace engine

#include "engine/core/Scene.h"

namespace engine {

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    for (Scene* scene : Scene::LoadedScenes()) {
        for (const auto& root : scene->Roots()) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* scene : Scene::LoadedScenes()) {
        for (const auto& root : scene->Roots()) {
            for (T* t : root->GetComponentsInChildren<T>(includeInactive)) {
                out.push_back(t);
            }
        }
    }
    return out;
}

} // namespace engine
