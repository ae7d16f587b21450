#pragma once
#include "base/Result.h"
#include "engine/content/ContentHandle.h"
#include "engine/content/DownloadHandle.h"
#include "engine/content/InstanceHandle.h"
#include "engine/core/Settings.h"
#include "engine/core/Event.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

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
        std::vector<std::string> dependencies; // keys whose files this entry needs as well
    };
    // A file that lives on the content server until it is downloaded into the local cache.
    struct RemoteFile {
        int64_t size = 0;
        std::string md5; // 32 hexadecimal digits, or empty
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
    // The picture files of the picture, sprite and atlas entries among `keys` (others and missing keys left out),
    // for decoding ahead (PicturePrefetch).
    std::vector<std::string> PictureFiles(const std::vector<std::string>& keys) const;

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
    // Remote content. The catalogue's "remoteFiles" lists files that live on the content server, each with its size
    // and digest; an entry whose file (or atlas regions) is listed there loads from the local cache once it has been
    // downloaded, and until then fails to load.
    // The content server's address is a deployment setting: "contentServerUrl" in the settings file, else
    // $POOL_CONTENT_SERVER_URL, else "--content-server-url=URL" (rising priority); nothing is built in.
    static constexpr Settings::Key ContentServerUrlSetting{"contentServerUrl", "POOL_CONTENT_SERVER_URL",
                                                           "--content-server-url"};
    // An address set here (tests, tools) takes the place of the setting.
    void SetRemoteBaseUrl(std::string url) { remoteBaseUrl_ = std::move(url); }
    std::string RemoteBaseUrl() const;
    // Where downloaded files are kept (default: "ContentCache" in the persistent data folder).
    void SetCacheFolder(std::filesystem::path folder) { cacheFolder_ = std::move(folder); }
    std::filesystem::path CacheFolder() const;
    bool IsRemoteFile(const std::string& relative) const { return remoteFiles_.count(relative) > 0; }
    // The bytes still to download for `key` and the entries it depends on; none for a key the catalogue lacks.
    std::optional<int64_t> DownloadSize(const std::string& key) const;
    // Downloads what DownloadSize counts (at once a success when nothing is missing). Fails without a content
    // server address, without network, and on any file that does not arrive whole and intact.
    DownloadHandlePtr DownloadDependenciesAsync(const std::string& key);
    // The same from another content host.
    DownloadHandlePtr DownloadDependenciesAsync(const std::string& key, const std::string& baseUrl);
    size_t RunningDownloads() const { return downloads_.size(); }

    void Forget(ContentHandle& handle);

private:
    ContentHandlePtr Failed(const std::string& key, AssetType type, const std::string& error);
    void Finish(ContentHandle& handle);
    std::shared_ptr<void> Read(const Entry& entry, AssetType as, std::string& error);
    // One decoded picture per file while any handle holds it: a file loaded as sprite and as texture is decoded once.
    std::shared_ptr<Texture> Picture(const std::filesystem::path& path);
    // Reads the templates that templates instance, by key; `chain` holds the files being read, to refuse a loop.
    std::function<base::Result<std::shared_ptr<const Template>>(const std::string&)> TemplateResolver(
        std::vector<std::string>& chain);
    // The file of a catalogue path: shipped, or in the cache when remote (none when not downloaded yet).
    std::optional<std::filesystem::path> FilePath(const std::string& relative, std::string& error) const;
    bool Cached(const std::string& relative) const;
    // The remote files of `key` and what it depends on, each once.
    void RemoteFilesOf(const std::string& key, std::set<std::string>& files, std::set<std::string>& seen) const;
    void FileArrived(const DownloadHandlePtr& handle, size_t index);
    void DropDownload(const DownloadHandlePtr& handle);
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
    std::map<std::string, std::weak_ptr<Texture>> pictures_;
    std::vector<ContentHandlePtr> pending_;
    std::map<int, Instance> instances_;
    std::vector<PendingInstance> pendingInstances_;
    std::map<std::string, std::vector<ContentHandlePtr>> sceneAssets_;
    std::map<std::string, RemoteFile> remoteFiles_;
    std::string remoteBaseUrl_;
    std::filesystem::path cacheFolder_;
    std::vector<DownloadHandlePtr> downloads_;
    HandlerId sceneUnloaded_ = 0;
};

const char* AssetTypeName(AssetType type);

} // namespace engine
