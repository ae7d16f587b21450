#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

namespace detail {
class World;
}

// A loaded scene: its name and its root objects. Made and unloaded by SceneManager.
class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    // The scene of objects kept across scene loads.
    bool IsPersistent() const { return persistent_; }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;

    // Every loaded scene, the persistent one last.
    static std::vector<Scene*> LoadedScenes();

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Transform;
    friend class detail::World;
    Scene(std::string name, int handle, bool persistent);

    std::string name_;
    int handle_;
    bool loaded_ = true;
    bool persistent_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

} // namespace engine
