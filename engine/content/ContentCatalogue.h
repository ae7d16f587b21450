#pragma once
#include "engine/content/ContentHandle.h"
#include "engine/content/InstanceHandle.h"
#include "engine/core/Event.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

class Sprite;
class SpriteAtlas;
class Texture;
class AudioClip;
class Template;
class GameObject;

// The catalogue of the shipped content: address keys to files and types, read from content/catalogue.json.
// Loads are by key, one cached handle per address shared by reference count; asynchronous loads complete on a
// later frame (Update), blocking loads at once. A key that is missing or unsafe is a warning and no result.
class ContentCatalogue {
public:
    struct Entry {
        AssetType type = AssetType::Any;
        std::string file;    // relative to the content folder
        std::string regions; // atlases: the JSON of named regions
        float pivotX = 0.5f, pivotY = 0.5f, pixelsPerUnit = 100.f;
    };

    ContentCatalogue() = default;
    ~ContentCatalogue();
    ContentCatalogue(const ContentCatalogue&) = delete;
    ContentCatalogue& operator=(const ContentCatalogue&) = delete;
    static ContentCatalogue& Shared();

    // Reads <root>/catalogue.json; false (and an error line) when it cannot be read. Bad entries are skipped.
    bool Open(const std::filesystem::path& root);
    const std::filesystem::path& Root() const { return root_; }
    void Close();

    bool KeyExists(const std::string& key, AssetType type = AssetType::Any) const;
    // The key of the entry whose "guid" is `guid` (asset references), or null.
    const std::string* KeyForGuid(const std::string& guid) const;
    const Entry* Find(const std::string& key) const;

    ContentHandlePtr LoadAsync(const std::string& key, AssetType type = AssetType::Any);
    ContentHandlePtr Load(const std::string& key, AssetType type = AssetType::Any);
    // Completes the loads started since the last call (once per frame).
    void Update();
    size_t PendingLoads() const { return pending_.size(); }
    size_t CachedHandles() const { return handles_.size(); }

    // Builds the template of `key` under `parent` on a later frame (Update), keeping its local placement, or with
    // its placement taken as world placement when `inWorldSpace`. A missing key or a bad template is a logged
    // error and a handle that is done without a result.
    InstanceHandlePtr InstantiateAsync(const std::string& key, GameObject* parent = nullptr, bool inWorldSpace = false);
    // The same now; null on a fault.
    GameObject* Instantiate(const std::string& key, GameObject* parent = nullptr, bool inWorldSpace = false);
    // Destroys an instance this catalogue made and gives back what it held; false (nothing done) for any other
    // object. An instance destroyed some other way gives its assets back too.
    bool ReleaseInstance(GameObject* instance);
    size_t LiveInstances() const { return instances_.size(); }
    // Registers every scene entry with the scene manager: loading the scene builds its template's objects.
    void RegisterScenes();

    // A shipped text resource by name: the catalogue's entry of that key, else text/<name>.json (or .txt) in the
    // content folder (the catalogue's, or the engine's content path while none is open). Empty with an error line
    // when there is none.
    std::string LoadText(const std::string& name);
    // The same without the error line: no value when there is none. The one lookup of shipped texts.
    std::optional<std::string> FindText(const std::string& name);
    // Locally shipped content needs no download.
    long long DownloadSize(const std::string&) const { return 0; }

    void Forget(ContentHandle& handle);

private:
    ContentHandlePtr Failed(const std::string& key, AssetType type, const std::string& error);
    void Finish(ContentHandle& handle);
    std::shared_ptr<void> Read(const Entry& entry, AssetType as, std::string& error);
    struct Instance {
        Ref<GameObject> object;
        ContentHandlePtr source;
        std::vector<ContentHandlePtr> assets;
        HandlerId destroyed = 0;
    };
    struct PendingInstance {
        InstanceHandlePtr handle;
        ContentHandlePtr source;
        Ref<GameObject> parent;
        bool hadParent = false;
        bool inWorldSpace = false;
    };
    GameObject* Build(const std::string& key, ContentHandlePtr source, GameObject* parent, bool inWorldSpace,
                      std::string& error);
    void Track(GameObject* root, ContentHandlePtr source, std::vector<ContentHandlePtr> assets);
    void DropInstance(int id, bool destroy);
    void FinishInstances();

    std::filesystem::path root_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, std::string> guids_;
    std::map<std::string, ContentHandlePtr> handles_;
    std::vector<ContentHandlePtr> pending_;
    std::map<int, Instance> instances_;
    std::vector<PendingInstance> pendingInstances_;
    std::map<std::string, std::vector<ContentHandlePtr>> sceneAssets_;
    HandlerId sceneUnloaded_ = 0;
};

const char* AssetTypeName(AssetType type);

} // namespace engine
