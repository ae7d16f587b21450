/*
 * Lists a scene's live root objects and the loaded scenes. Both lists are fresh vectors of raw
 * pointers, while ownership stays with the scene and the world, so a pointer must not be used
 * after its object or scene is gone.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Scene::Scene(std::string name, int handle, bool persistent)
    : name_(std::move(name)), handle_(handle), persistent_(persistent) {}

// Defined here, where GameObject is a complete type, as destroying the unique_ptr roots requires.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) {
        if (!r->IsDestroyed()) {
            out.push_back(r.get());
        }
    }
    return out;
}

std::vector<Scene*> Scene::LoadedScenes() {
    detail::World& w = detail::World::Get();
    std::vector<Scene*> out;
    for (const auto& s : w.Scenes()) {
        out.push_back(s.get());
    }
    out.push_back(w.PersistentScene());
    return out;
}

} // namespace engine
