/*
 * Opens a JSON catalogue, hands out shared counted handles for the assets its keys name, builds
 * templates and scenes from them, and fetches the remote files they need. Open fills the entry,
 * guid and remote file tables that later lookups use. LoadAsync and InstantiateAsync queue work
 * that Update finishes, while Load and Instantiate do it at once through the same Finish and Build
 * steps. Asset reads take their path from FilePath, which picks the content folder or the download
 * cache. Built instances and scenes keep their asset handles until they are destroyed or unloaded,
 * and give them back then.
 */
#include "engine/content/ContentCatalogue.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/DataAsset.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateInstantiator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/MediaFrame.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Md5.h"
#include "engine/core/Paths.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/PlatformShell.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Read in both directions: Open turns the "type" text into a value, and AssetTypeName turns it
// back. Any has no row here, so a catalogue cannot ask for it by name.
const std::pair<const char*, AssetType> typeNames[] = {
    {"sprite", AssetType::Sprite},     {"atlas", AssetType::Atlas}, {"texture", AssetType::Texture},
    {"audio", AssetType::AudioClip},   {"text", AssetType::Text},   {"data", AssetType::Data},
    {"template", AssetType::Template}, {"scene", AssetType::Scene}, {"asset", AssetType::Object},
};

// Binary mode keeps the bytes as they are on disk, without line ending changes. False means the
// file could not be opened; an empty file still gives true and an empty string.
bool ReadFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// A sprite entry can also be read as its texture, and a template as a scene or the other way round.
bool Compatible(AssetType entry, AssetType wanted) {
    if (wanted == AssetType::Any || wanted == entry) {
        return true;
    }
    // This runs one way: a Texture entry asked for as a Sprite is refused.
    if (wanted == AssetType::Texture && entry == AssetType::Sprite) {
        return true;
    }
    return (wanted == AssetType::Template && entry == AssetType::Scene) ||
           (wanted == AssetType::Scene && entry == AssetType::Template);
}

// A missing value and one of another kind both give the fallback, so "12" in quotes does not count
// as 12.
float Number(const nlohmann::json& j, const char* name, float fallback) {
    auto it = j.find(name);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// A missing field, a field that is not a string and a parent that is not an object all come back
// as an empty string, so callers need a single check.
std::string Str(const nlohmann::json& j, const char* name) {
    if (!j.is_object()) {
        return {};
    }
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The type is part of the cache key because one entry can be loaded in two forms, such as a sprite
// and its texture, and each form needs its own handle. The number ends at the first bar, so two
// different pairs cannot give the same text.
std::string CacheKey(const std::string& key, AssetType type) {
    return std::to_string(static_cast<int>(type)) + "|" + key;
}

} // namespace

const char* AssetTypeName(AssetType type) {
    for (const auto& [name, t] : typeNames) {
        if (t == type) {
            return name;
        }
    }
    return "any";
}

// The second static hooks Update into the media frame step once, on the first call. A catalogue
// made in any other way gets no step from here, so its queued work waits until its owner calls
// Update.
ContentCatalogue& ContentCatalogue::Shared() {
    static ContentCatalogue catalogue;
    static const bool stepped = [] {
        MediaFrame::SetContentStep([] { Shared().Update(); });
        return true;
    }();
    (void)stepped;
    return catalogue;
}

// The scene subscription outlives Close so that the catalogue can be opened again, which is why it
// is ended here. Its handler captures this and must not run after destruction.
ContentCatalogue::~ContentCatalogue() {
    Close();
    if (sceneUnloaded_) {
        SceneManager::SceneUnloaded.Unsubscribe(sceneUnloaded_);
    }
}

// Drops everything and leaves an empty catalogue that can be opened again. Work still waiting is
// completed with an error rather than left hanging.
void ContentCatalogue::Close() {
    // Instances stay in their scenes; they just no longer give anything back here.
    for (auto& [id, inst] : instances_) {
        // The handler holds this and the instance id, so it must be detached before the records
        // go. An object that is already gone gives null and needs nothing.
        if (GameObject* go = inst.object.Get()) {
            go->Destroyed().Unsubscribe(inst.destroyed);
        }
    }
    instances_.clear();
    // The list is moved to a local first, so code that runs from Complete finds an empty member
    // list and cannot disturb this loop. Downloads and handles below are treated the same way.
    auto pendingInstances = std::move(pendingInstances_);
    pendingInstances_.clear();
    for (auto& p : pendingInstances) {
        p.handle->Complete(nullptr, "the catalogue was closed");
    }
    sceneAssets_.clear();
    pictures_.clear();
    auto downloads = std::move(downloads_);
    downloads_.clear();
    for (auto& d : downloads) {
        d->Complete("the catalogue was closed");
    }
    remoteFiles_.clear();
    guids_.clear();
    // Holders may still own these handles through their shared pointers, so the handles stay in
    // memory but are marked as no longer valid.
    auto handles = std::move(handles_);
    handles_.clear();
    for (auto& [k, h] : handles) {
        h->Invalidate();
    }
    pending_.clear();
    entries_.clear();
    root_.clear();
}

// False means the catalogue file is missing or has the wrong shape. Single bad rows are logged and
// skipped, so true does not mean that every row was taken. The former content is closed first,
// even when the new one then fails to open.
bool ContentCatalogue::Open(const std::filesystem::path& root) {
    Close();
    root_ = root;
    std::string text;
    if (!ReadFile(root / "catalogue.json", text)) {
        Log::Error("[Content] No catalogue at " + (root / "catalogue.json").string());
        return false;
    }
    // With exceptions switched off, broken JSON gives a discarded value, which the check below
    // catches.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    const auto entries = j.is_object() ? j.find("entries") : j.end();
    if (j.is_discarded() || !j.is_object() || entries == j.end() || !entries->is_object()) {
        Log::Error("[Content] The catalogue is not a JSON object with \"entries\"");
        return false;
    }
    if (auto remote = j.find("remoteFiles"); remote != j.end() && remote->is_object()) {
        for (const auto& [file, v] : remote->items()) {
            RemoteFile r;
            const auto size = v.is_object() ? v.find("size") : v.end();
            // The size has to be written as a whole number: 12.0 is a float to the parser and is
            // not taken.
            if (size != v.end() && size->is_number_integer()) {
                r.size = size->get<int64_t>();
            }
            r.md5 = Str(v, "md5");
            // The checksum may be left out, and then FileArrived compares the size alone. If
            // present it must be 32 hex digits.
            const bool md5Ok = r.md5.empty() || (r.md5.size() == 32 && r.md5.find_first_not_of(
                                                     "0123456789abcdefABCDEF") == std::string::npos);
            // A file skipped here is unknown as remote, so FilePath will look for it in the
            // content folder instead.
            if (!ContentPaths::IsSafeRelativePath(file) || r.size <= 0 || !md5Ok) {
                Log::Warning("[Content] Remote file skipped: " + file);
                continue;
            }
            // FileArrived compares this text with an upper case digest, so lower case letters
            // would make each download fail. The cast to unsigned char is needed because toupper
            // is undefined for negative values.
            for (char& c : r.md5) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            remoteFiles_[file] = r;
        }
    }
    for (const auto& [key, v] : entries->items()) {
        Entry e;
        const std::string type = Str(v, "type");
        for (const auto& [name, t] : typeNames) {
            if (type == name) {
                e.type = t;
            }
        }
        e.file = Str(v, "file");
        e.regions = Str(v, "regions");
        if (v.is_object()) {
            // A pivot is taken as a whole or not at all: anything but an array of exactly two
            // numbers keeps the default for both.
            if (auto p = v.find("pivot");
                p != v.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number()) {
                e.pivotX = (*p)[0].get<float>();
                e.pivotY = (*p)[1].get<float>();
            }
            if (auto p = v.find("pixelsPerUnit"); p != v.end() && p->is_number() && p->get<float>() > 0) {
                e.pixelsPerUnit = p->get<float>();
            }
            if (auto d = v.find("dependencies"); d != v.end() && d->is_array()) {
                for (const auto& k : *d) {
                    // A bad dependency key is dropped without a message and the entry itself
                    // stays. Whether the key exists is not checked here; RemoteFilesOf passes over
                    // unknown ones.
                    if (k.is_string() && ContentPaths::IsSafeKey(k.get_ref<const std::string&>())) {
                        e.dependencies.push_back(k.get<std::string>());
                    }
                }
            }
        }
        // Only an atlas is built from two files, so only an atlas must name a regions file.
        const bool regionsOk = e.type != AssetType::Atlas || ContentPaths::IsSafeRelativePath(e.regions);
        if (!ContentPaths::IsSafeKey(key) || e.type == AssetType::Any || !ContentPaths::IsSafeRelativePath(e.file) ||
            !regionsOk) {
            Log::Warning("[Content] Catalogue entry skipped: " + key);
            continue;
        }
        // This comes after the other checks, so a guid is never recorded for an entry they refuse.
        // The JSON library walks object keys in sorted order: if "a" and "b" carry the same guid,
        // "a" keeps it and "b" is skipped. An entry without a guid is fine.
        if (const std::string guid = Str(v, "guid"); !guid.empty()) {
            if (!ContentPaths::IsSafeName(guid) || guids_.count(guid)) {
                Log::Warning("[Content] Catalogue entry skipped (bad or repeated guid): " + key);
                continue;
            }
            guids_[guid] = key;
        }
        entries_[key] = e;
    }
    return true;
}

// The pointer leads into entries_, so it must not be kept across Open or Close.
const ContentCatalogue::Entry* ContentCatalogue::Find(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

const std::string* ContentCatalogue::KeyForGuid(const std::string& guid) const {
    auto it = guids_.find(guid);
    return it == guids_.end() ? nullptr : &it->second;
}

// Answers from the catalogue alone. The file may still be absent from disk or not yet downloaded.
bool ContentCatalogue::KeyExists(const std::string& key, AssetType type) const {
    const Entry* e = ContentPaths::IsSafeKey(key) ? Find(key) : nullptr;
    return e && Compatible(e->type, type);
}

// Gives callers a finished handle instead of null. It is not put in the cache, so a later request
// for the same key is judged afresh.
ContentHandlePtr ContentCatalogue::Failed(const std::string& key, AssetType type, const std::string& error) {
    auto h = std::make_shared<ContentHandle>(key, type);
    h->Complete(nullptr, error);
    return h;
}

// The result is never null: a bad or unknown key gives a handle that has already failed. Otherwise
// the handle is completed by the next Update, or sooner if Load asks for the same asset.
ContentHandlePtr ContentCatalogue::LoadAsync(const std::string& key, AssetType type) {
    if (!ContentPaths::IsSafeKey(key)) {
        Log::Warning("[Content] Rejected key: " + key);
        return Failed(key, type, "unsafe key");
    }
    const Entry* e = Find(key);
    if (!e || !Compatible(e->type, type)) {
        Log::Warning("[Content] Key not found: " + key);
        return Failed(key, type, "key not found");
    }
    // Any is replaced by the entry's own type before the cache key is made, so asking for a sprite
    // entry as Any and as Sprite gives the same handle.
    const AssetType as = type == AssetType::Any ? e->type : type;
    const std::string ck = CacheKey(key, as);
    if (auto it = handles_.find(ck); it != handles_.end()) {
        // Each request that finds the handle adds a reference, so each caller owes a Release of
        // its own.
        it->second->AddReference();
        return it->second;
    }
    auto h = std::make_shared<ContentHandle>(key, as);
    handles_[ck] = h;
    pending_.push_back(h);
    return h;
}

// If an earlier LoadAsync queued the same handle, it is taken out of the queue and finished now,
// and the earlier caller sees it done too. The local pointer keeps the handle alive while Finish
// may remove it from the cache.
ContentHandlePtr ContentCatalogue::Load(const std::string& key, AssetType type) {
    ContentHandlePtr h = LoadAsync(key, type);
    if (!h->IsDone()) {
        pending_.erase(std::remove(pending_.begin(), pending_.end(), h), pending_.end());
        Finish(*h);
    }
    return h;
}

void ContentCatalogue::Update() {
    // Downloads given back by their holders leave the list here.
    std::erase_if(downloads_, [](const DownloadHandlePtr& d) { return d->IsDone(); });
    // Loads requested while this batch is being finished go into the fresh list and wait for the
    // next Update.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& h : batch) {
        // An earlier handle in the batch may have led to this one being loaded or invalidated, so
        // its state is checked just before use.
        if (h->IsValid() && !h->IsDone()) {
            Finish(*h);
        }
    }
    // Instances come after loads, so a template that was loaded in this step can be built in the
    // same step.
    FinishInstances();
}

// A bad key is not reported here: LoadAsync gives a failed source, and FinishInstances passes its
// error to the instance handle.
InstanceHandlePtr ContentCatalogue::InstantiateAsync(const std::string& key, GameObject* parent, bool inWorldSpace) {
    PendingInstance p;
    p.handle = std::make_shared<InstanceHandle>(*this, key);
    p.source = LoadAsync(key, AssetType::Template);
    p.parent = parent;
    // The parent may be destroyed before the build and then reads as null. This flag tells that
    // case from a request that had no parent at all.
    p.hadParent = parent != nullptr;
    p.inWorldSpace = inWorldSpace;
    pendingInstances_.push_back(p);
    return p.handle;
}

// Returns null on failure. The reason goes to the log only, as the error text is not passed on.
GameObject* ContentCatalogue::Instantiate(const std::string& key, GameObject* parent, bool inWorldSpace) {
    ContentHandlePtr source = Load(key, AssetType::Template);
    if (!source->Succeeded()) {
        source->Release();
        return nullptr;
    }
    std::string error;
    return Build(key, source, parent, inWorldSpace, error);
}

void ContentCatalogue::FinishInstances() {
    // Requests whose template is not loaded yet go back into the emptied member list, and the
    // others are settled in this pass.
    auto batch = std::move(pendingInstances_);
    pendingInstances_.clear();
    for (auto& p : batch) {
        if (!p.source->IsDone()) {
            pendingInstances_.push_back(std::move(p));
            continue;
        }
        // The caller gave the handle back before anything was built, so only the template
        // reference has to be returned.
        if (p.handle->Released()) {
            p.source->Release();
            continue;
        }
        GameObject* parent = p.parent.Get();
        std::string error;
        GameObject* go = nullptr;
        if (!p.source->Succeeded()) {
            error = p.source->Error();
            p.source->Release();
        } else if (p.hadParent && !parent) {
            error = "the parent was destroyed";
            Log::Warning("[Content] Not instantiated: " + p.handle->Key() + " (" + error + ")");
            p.source->Release();
        } else {
            go = Build(p.handle->Key(), p.source, parent, p.inWorldSpace, error);
        }
        p.handle->Complete(go, error);
    }
}

// Takes over the caller's reference to source: it is released on failure and handed to Track on
// success, so callers must not release it after this call. The source must have loaded
// successfully, since its result is used without a check.
GameObject* ContentCatalogue::Build(const std::string& key, ContentHandlePtr source, GameObject* parent,
                                    bool inWorldSpace, std::string& error) {
    std::vector<ContentHandlePtr> assets;
    TemplateInstantiator::Options options;
    options.catalogue = this;
    // The instantiator puts the handles it loads here. On failure the list may be partly filled,
    // and those handles are released below.
    options.assets = &assets;
    auto built = TemplateInstantiator::Instantiate(*source->Result<Template>(), parent, options);
    if (!built.Ok()) {
        error = built.GetError().Text();
        Log::Error("[Content] Template " + key + " not instantiated: " + error);
        for (auto& a : assets) {
            a->Release();
        }
        source->Release();
        return nullptr;
    }
    GameObject* go = built.Value();
    // The template root's local values are applied again as world values. With an unrotated,
    // unscaled parent at x = 10 and a root at x = 1, the object would stand at x = 11; this moves
    // it to x = 1. Scale is left alone.
    if (inWorldSpace) {
        Transform* t = go->GetTransform();
        const Vector3 p = t->LocalPosition();
        const Quaternion r = t->LocalRotation();
        t->SetPosition(p);
        t->SetRotation(r);
    }
    Track(go, std::move(source), std::move(assets));
    return go;
}

// Ties the asset references to the life of the object. The handler captures the id, not the
// pointer, and passes false because the object is already being destroyed when it runs.
void ContentCatalogue::Track(GameObject* root, ContentHandlePtr source, std::vector<ContentHandlePtr> assets) {
    const int id = root->GetInstanceID();
    Instance inst;
    inst.object = root;
    inst.source = std::move(source);
    inst.assets = std::move(assets);
    inst.destroyed = root->Destroyed().Subscribe([this, id] { DropInstance(id, false); });
    instances_[id] = std::move(inst);
}

void ContentCatalogue::DropInstance(int id, bool destroy) {
    auto it = instances_.find(id);
    if (it == instances_.end()) {
        return;
    }
    // The record leaves the map before anything is destroyed or released, so a nested call for the
    // same id finds nothing and no handle is released twice.
    Instance inst = std::move(it->second);
    instances_.erase(it);
    if (GameObject* go = inst.object.Get(); go && destroy) {
        // Detached first, so that destroying the object does not call back into this method.
        go->Destroyed().Unsubscribe(inst.destroyed);
        Object::Destroy(go);
    }
    for (auto& a : inst.assets) {
        a->Release();
    }
    inst.source->Release();
}

// Only the root object of an instance is recorded, so passing one of its children gives false and
// destroys nothing.
bool ContentCatalogue::ReleaseInstance(GameObject* instance) {
    if (!instance || instance->IsDestroyed() || !instances_.count(instance->GetInstanceID())) {
        return false;
    }
    DropInstance(instance->GetInstanceID(), true);
    return true;
}

void ContentCatalogue::RegisterScenes() {
    // The guard lets this be called again after another Open without a second subscription, which
    // would run the handler twice for each unload.
    if (!sceneUnloaded_) {
        sceneUnloaded_ = SceneManager::SceneUnloaded.Subscribe([this](const Scene& scene) {
            // Handles are stored under the catalogue key, so this lookup depends on the scene
            // carrying the key it was registered with as its name.
            auto it = sceneAssets_.find(scene.Name());
            if (it == sceneAssets_.end()) {
                return;
            }
            auto held = std::move(it->second);
            sceneAssets_.erase(it);
            for (auto& h : held) {
                h->Release();
            }
        });
    }
    for (const auto& [key, e] : entries_) {
        if (e.type != AssetType::Scene) {
            continue;
        }
        // The key is copied because the callback runs when the scene is built, possibly long after
        // this loop. Nothing is read from disk at registration.
        SceneManager::RegisterScene(key, [this, key = key](Scene&) {
            ContentHandlePtr source = Load(key, AssetType::Scene);
            if (!source->Succeeded()) {
                source->Release();
                return;
            }
            std::vector<ContentHandlePtr> assets;
            TemplateInstantiator::Options options;
            options.catalogue = this;
            options.assets = &assets;
            auto built = TemplateInstantiator::InstantiateRoots(*source->Result<Template>(), options);
            if (!built.Ok()) {
                Log::Error("[Content] Scene " + key + " not built: " + built.GetError().Text());
                for (auto& a : assets) {
                    a->Release();
                }
                source->Release();
                return;
            }
            // The scene's own template joins the assets, so one list covers everything to be
            // released at unload.
            assets.push_back(source);
            auto& held = sceneAssets_[key];
            // Appended rather than assigned, so handles from an earlier build under the same key
            // are not lost.
            held.insert(held.end(), assets.begin(), assets.end());
        });
    }
}

// Reads the asset and completes the handle, with either a result or an error. The caller must hold
// its own pointer to the handle, because a failed load removes it from the cache before the handle
// is used again.
void ContentCatalogue::Finish(ContentHandle& h) {
    const Entry* e = Find(h.Key());
    std::string error;
    // The handle's type is used, not the entry's, since a sprite entry may have been asked for as
    // a texture.
    std::shared_ptr<void> asset = e ? Read(*e, h.Type(), error) : nullptr;
    if (asset && h.Type() == AssetType::Object) {
        // The shared pointer to void carries no type, so this cast relies on Read returning a
        // DataAsset for Object. The name and Enable come before Complete, so whoever waits on the
        // handle gets an asset that is set up.
        auto* data = static_cast<DataAsset*>(asset.get());
        data->SetName(h.Key());
        data->Enable();
    }
    if (!asset) {
        Log::Warning("[Content] Load failed: " + h.Key() + " (" + error + ")");
        // A failed load leaves the cache, so that the next request tries again.
        handles_.erase(CacheKey(h.Key(), h.Type()));
    }
    h.Complete(std::move(asset), error);
}

// The address is compared as well as the key. A failed handle has already left the cache, and a
// newer one may sit under the same key, which must stay.
void ContentCatalogue::Forget(ContentHandle& handle) {
    auto it = handles_.find(CacheKey(handle.Key(), handle.Type()));
    if (it != handles_.end() && it->second.get() == &handle) {
        handles_.erase(it);
    }
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [&](const ContentHandlePtr& p) { return p.get() == &handle; }),
        pending_.end());
}

// Keys that are unknown, are not pictures or are not downloaded yet are left out silently, so the
// result can be shorter than the input. An atlas gives its picture, not its regions file.
std::vector<std::string> ContentCatalogue::PictureFiles(const std::vector<std::string>& keys) const {
    std::vector<std::string> files;
    for (const std::string& key : keys) {
        const Entry* e = Find(key);
        if (!e || (e->type != AssetType::Texture && e->type != AssetType::Sprite && e->type != AssetType::Atlas)) {
            continue;
        }
        std::string error;
        if (const auto path = FilePath(e->file, error)) {
            files.push_back(path->string());
        }
    }
    return files;
}

// Weak pointers let textures, sprites and atlases from one file share a picture without keeping it
// in memory after the last user is gone. A failed load leaves an empty pointer, so the next call
// tries again.
std::shared_ptr<Texture> ContentCatalogue::Picture(const std::filesystem::path& path) {
    std::weak_ptr<Texture>& kept = pictures_[path.string()];
    std::shared_ptr<Texture> t = kept.lock();
    if (!t) {
        t = Texture::LoadFile(path.string());
        kept = t;
    }
    return t;
}

// Builds a new asset of the wanted form on each call, since caching is left to the handles; only
// pictures are shared below this level. Null means failure, with the reason in error.
std::shared_ptr<void> ContentCatalogue::Read(const Entry& e, AssetType as, std::string& error) {
    const auto path = FilePath(e.file, error);
    if (!path) {
        return nullptr;
    }
    switch (as) {
    case AssetType::Texture: {
        auto t = Picture(*path);
        if (!t) {
            error = "not a picture";
        }
        return t;
    }
    case AssetType::Sprite: {
        auto t = Picture(*path);
        if (!t) {
            error = "not a picture";
            return nullptr;
        }
        // The sprite covers the whole picture: one of 64 by 32 gets the rectangle 0, 0, 64, 32.
        return std::make_shared<Sprite>(
            t, gfx::RectF{0, 0, static_cast<float>(t->Width()), static_cast<float>(t->Height())},
            gfx::Vec2{e.pivotX, e.pivotY}, e.pixelsPerUnit, path->stem().string());
    }
    case AssetType::Atlas: {
        auto t = Picture(*path);
        std::string regionsError;
        const auto regionsPath = FilePath(e.regions, regionsError);
        std::string text;
        if (!t || !regionsPath || !ReadFile(*regionsPath, text)) {
            error = "atlas picture or regions missing";
            return nullptr;
        }
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        const auto sprites = j.is_object() ? j.find("sprites") : j.end();
        if (j.is_discarded() || !j.is_object() || sprites == j.end() || !sprites->is_object()) {
            error = "atlas regions are not a JSON object with \"sprites\"";
            return nullptr;
        }
        auto atlas = std::make_shared<SpriteAtlas>(path->stem().string());
        for (const auto& [name, r] : sprites->items()) {
            if (!r.is_object()) {
                continue;
            }
            const float x = Number(r, "x", 0), y = Number(r, "y", 0), w = Number(r, "w", 0), h = Number(r, "h", 0);
            // A region may touch the edge but not cross it. In a picture 128 wide, x = 100 with w
            // = 28 ends at 128 and is kept, while w = 29 is skipped. A missing width or height
            // reads as 0 and is skipped too, and the rest of the atlas still loads.
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > t->Width() || y + h > t->Height()) {
                Log::Warning("[Content] Atlas region outside its picture: " + name);
                continue;
            }
            // Each region has its own pivot, the centre by default. The entry's pivot is not used
            // for an atlas, but its pixelsPerUnit applies to all regions.
            gfx::Vec2 pivot{0.5f, 0.5f};
            if (auto p = r.find("pivot");
                p != r.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number()) {
                pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
            }
            atlas->Add(std::make_shared<Sprite>(t, gfx::RectF{x, y, w, h}, pivot, e.pixelsPerUnit, name));
        }
        return atlas;
    }
    case AssetType::AudioClip: {
        auto c = AudioClip::Load(path->string(), path->stem().string());
        if (!c) {
            error = "not a sound";
        }
        return c;
    }
    case AssetType::Text: {
        auto t = std::make_shared<TextAsset>();
        if (!ReadFile(*path, t->text)) {
            error = "file missing";
            return nullptr;
        }
        return t;
    }
    case AssetType::Data: {
        std::string text;
        if (!ReadFile(*path, text)) {
            error = "file missing";
            return nullptr;
        }
        auto j = std::make_shared<nlohmann::json>(nlohmann::json::parse(text, nullptr, false));
        if (j->is_discarded()) {
            error = "not JSON";
            return nullptr;
        }
        return j;
    }
    case AssetType::Template:
    case AssetType::Scene: {
        std::string text;
        if (!ReadFile(*path, text)) {
            error = "file missing";
            return nullptr;
        }
        // The chain starts with this file, so a template that leads back to itself is caught at
        // the first repeat. The resolver keeps a reference to this local and must not be used
        // after it is gone.
        std::vector<std::string> chain{e.file};
        auto parsed = Template::ParseText(text, TemplateResolver(chain));
        if (!parsed.Ok()) {
            error = parsed.GetError().Text();
            return nullptr;
        }
        return std::move(parsed).Value();
    }
    case AssetType::Object: {
        std::string text;
        if (!ReadFile(*path, text)) {
            error = "file missing";
            return nullptr;
        }
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            error = "not JSON";
            return nullptr;
        }
        // The file's stem is only a first name; Finish replaces it with the catalogue key.
        return DataAssetRegistry::Shared().Build(j, path->stem().string(), this, error);
    }
    // LoadAsync has already replaced Any with a real type, so a handle from there does not reach
    // this case.
    case AssetType::Any:
        break;
    }
    error = "unknown type";
    return nullptr;
}

// Returns a callback that loads nested templates by key. It makes a new resolver over the same
// chain for each level, so nesting can go to any depth as long as no file repeats.
Template::Resolver ContentCatalogue::TemplateResolver(std::vector<std::string>& chain) {
    return [this, &chain](const std::string& key) -> base::Result<std::shared_ptr<const Template>> {
        const Entry* e = ContentPaths::IsSafeKey(key) ? Find(key) : nullptr;
        // Scenes are refused here, although Compatible lets a scene be loaded as a template at the
        // top level.
        if (!e || e->type != AssetType::Template) {
            return base::Error{{}, "no template of that key in the catalogue"};
        }
        // If a.json instances b.json and b.json instances a.json, the message ends with "a.json ->
        // b.json -> a.json". Without this check the parsing would never end.
        if (std::find(chain.begin(), chain.end(), e->file) != chain.end()) {
            std::string loop;
            for (const std::string& file : chain) {
                loop += file + " -> ";
            }
            return base::Error{{}, "templates instance each other: " + loop + e->file};
        }
        std::string error, text;
        const auto path = FilePath(e->file, error);
        if (!path || !ReadFile(*path, text)) {
            return base::Error{{}, error.empty() ? "file missing" : error};
        }
        // The chain holds just the files being parsed at this moment. Popping afterwards, on
        // failure too, lets two siblings use the same template without being taken for a loop.
        chain.push_back(e->file);
        auto parsed = Template::ParseText(text, TemplateResolver(chain));
        chain.pop_back();
        if (!parsed.Ok()) {
            return parsed.GetError();
        }
        return std::shared_ptr<const Template>(std::move(parsed).Value());
    };
}

// A text entry in the catalogue wins. If there is none or it cannot be read, the text folder is
// tried, with .json before .txt. This bypasses the handles, so nothing has to be released.
std::optional<std::string> ContentCatalogue::FindText(const std::string& name) {
    if (const Entry* e = ContentPaths::IsSafeKey(name) ? Find(name) : nullptr; e && e->type == AssetType::Text) {
        std::string error;
        if (auto t = std::static_pointer_cast<TextAsset>(Read(*e, AssetType::Text, error))) {
            return t->text;
        }
    }
    if (ContentPaths::IsSafeName(name)) {
        // With no catalogue open the default content folder is used, so texts can be found before
        // Open.
        const std::filesystem::path root = root_.empty() ? Paths::ContentPath() : root_;
        for (const char* ext : {".json", ".txt"}) {
            if (auto p = ContentPaths::Resolve(root, "text/" + name + ext)) {
                std::string text;
                if (ReadFile(*p, text)) {
                    return text;
                }
            }
        }
    }
    return std::nullopt;
}

// A missing text and an empty file both give an empty string. Use FindText where the difference
// matters.
std::string ContentCatalogue::LoadText(const std::string& name) {
    if (std::optional<std::string> text = FindText(name)) {
        return std::move(*text);
    }
    Log::Error("[Content] Text resource not found: " + name);
    return {};
}

} // namespace engine

namespace engine {

std::filesystem::path ContentCatalogue::CacheFolder() const {
    return cacheFolder_.empty() ? Paths::PersistentDataPath() / "ContentCache" : cacheFolder_;
}

// Compares only presence and exact size, which is cheap enough to ask often; the checksum is
// compared once, on arrival. If the size cannot be read, file_size gives a value that becomes -1,
// which matches no listed size.
bool ContentCatalogue::Cached(const std::string& relative) const {
    auto it = remoteFiles_.find(relative);
    if (it == remoteFiles_.end()) {
        return false;
    }
    const auto p = ContentPaths::Resolve(CacheFolder(), relative);
    std::error_code ec;
    return p && std::filesystem::is_regular_file(*p, ec) &&
           static_cast<int64_t>(std::filesystem::file_size(*p, ec)) == it->second.size && !ec;
}

// A listed remote file is looked for in the cache alone, even if a copy lies in the content
// folder. For a local file the path is not checked for existence, so the later read has to report
// a missing file.
std::optional<std::filesystem::path> ContentCatalogue::FilePath(const std::string& relative, std::string& error) const {
    if (!remoteFiles_.count(relative)) {
        auto p = ContentPaths::Resolve(root_, relative);
        if (!p) {
            error = "file outside the content folder";
        }
        return p;
    }
    if (!Cached(relative)) {
        error = "remote content not downloaded";
        return std::nullopt;
    }
    return ContentPaths::Resolve(CacheFolder(), relative);
}

void ContentCatalogue::RemoteFilesOf(const std::string& key, std::set<std::string>& files,
                                     std::set<std::string>& seen) const {
    // Each key is visited once, so dependencies that form a circle come to an end. The set of
    // files also makes a file shared by several entries count once.
    if (!seen.insert(key).second) {
        return;
    }
    const Entry* e = Find(key);
    if (!e) {
        return;
    }
    for (const std::string* f : {&e->file, &e->regions}) {
        if (!f->empty() && remoteFiles_.count(*f)) {
            files.insert(*f);
        }
    }
    for (const std::string& d : e->dependencies) {
        RemoteFilesOf(d, files, seen);
    }
}

// No value means an unknown key, while 0 means that nothing is left to fetch. For an uncached file
// of 500 bytes and a dependency of 300 the answer is 800, and 500 once the dependency is cached.
std::optional<int64_t> ContentCatalogue::DownloadSize(const std::string& key) const {
    if (!ContentPaths::IsSafeKey(key) || !Find(key)) {
        return std::nullopt;
    }
    std::set<std::string> files, seen;
    RemoteFilesOf(key, files, seen);
    int64_t size = 0;
    for (const std::string& f : files) {
        if (!Cached(f)) {
            size += remoteFiles_.at(f).size;
        }
    }
    return size;
}

std::string ContentCatalogue::RemoteBaseUrl() const {
    return remoteBaseUrl_.empty() ? Settings::Get(ContentServerUrlSetting).value_or("") : remoteBaseUrl_;
}

DownloadHandlePtr ContentCatalogue::DownloadDependenciesAsync(const std::string& key) {
    return DownloadDependenciesAsync(key, RemoteBaseUrl());
}

// Problems are reported through the returned handle, which is never null and may already be done.
// The empty error text stands for success.
DownloadHandlePtr ContentCatalogue::DownloadDependenciesAsync(const std::string& key, const std::string& baseUrl) {
    auto handle = std::make_shared<DownloadHandle>(key);
    if (!ContentPaths::IsSafeKey(key) || !Find(key)) {
        Log::Warning("[Content] Key not found: " + key);
        handle->Complete("key not found");
        return handle;
    }
    std::set<std::string> files, seen;
    RemoteFilesOf(key, files, seen);
    int64_t total = 0;
    for (const std::string& f : files) {
        if (!Cached(f)) {
            const RemoteFile& r = remoteFiles_.at(f);
            DownloadHandle::File file;
            file.relative = f;
            file.size = r.size;
            file.md5 = r.md5;
            handle->Files().push_back(std::move(file));
            total += r.size;
        }
    }
    handle->Begin(total);
    // Tested before the address and the network, so content that is fully cached succeeds offline
    // and without a server.
    if (handle->Files().empty()) {
        handle->Complete("");
        return handle;
    }
    if (baseUrl.empty()) {
        handle->Complete("no content server address is set");
        return handle;
    }
    if (PlatformShell::Current().Reachability() == NetworkReachability::NotReachable) {
        handle->Complete("no network");
        return handle;
    }
    const std::string base = baseUrl.back() == '/' ? baseUrl : baseUrl + "/";
    const std::filesystem::path cache = CacheFolder();
    // The list keeps the download alive if the caller drops its handle. The callbacks hold weak
    // pointers, because the handle owns the requests and strong ones would form a circle that is
    // never freed.
    downloads_.push_back(handle);
    // Each download writes to a name of its own, so two downloads of one file never share a half-written file.
    const std::string suffix = ".download" + std::to_string(reinterpret_cast<uintptr_t>(handle.get()));
    std::weak_ptr<DownloadHandle> weak = handle;
    for (size_t i = 0; i < handle->Files().size(); ++i) {
        DownloadHandle::File& f = handle->Files()[i];
        std::error_code ec;
        std::filesystem::create_directories((cache / f.relative).parent_path(), ec);
        const auto target = ContentPaths::Resolve(cache, f.relative + suffix);
        if (!target) {
            handle->Complete(f.relative + ": the cache folder cannot hold it");
            break;
        }
        auto request = net::WebRequest::Get(base + f.relative);
        request->SetDownloadFile(*target);
        request->SetTimeouts(15000, 0);
        request->onProgress = [weak, i](int64_t received, int64_t) {
            if (auto h = weak.lock(); h && !h->IsDone()) {
                h->Files()[i].received = received;
                h->Received();
            }
        };
        // Close completes the listed downloads, so a late callback stops at IsDone and does not
        // touch this.
        request->onCompleted = [this, weak, i](net::WebRequest&) {
            if (auto h = weak.lock(); h && !h->IsDone()) {
                FileArrived(h, i);
            }
        };
        f.request = request;
    }
    // Sending starts after all requests are prepared, so a bad target path fails the download
    // before anything goes out. Once the handle is done, the remaining files are not sent.
    for (auto& f : handle->Files()) {
        if (!handle->IsDone() && f.request && !f.request->Send()) {
            handle->Complete(f.relative + ": the request could not be set up");
        }
    }
    if (handle->IsDone()) {
        DropDownload(handle);
    }
    return handle;
}

void ContentCatalogue::FileArrived(const DownloadHandlePtr& handle, size_t index) {
    DownloadHandle::File& f = handle->Files()[index];
    // The request is moved out of the handle, so it is freed when this method ends but stays
    // usable until then.
    std::shared_ptr<net::WebRequest> request = std::move(f.request);
    f.request.reset();
    auto fail = [&](const std::string& why) {
        Log::Warning("[Content] Download failed: " + f.relative + " (" + why + ")");
        handle->Complete(f.relative + ": " + why);
        DropDownload(handle);
    };
    if (!request->IsSuccessStatus()) {
        // Finished means that the server answered, so the status code explains the failure.
        // Otherwise the request itself broke down and its own result and error text are reported.
        if (request->Result() == net::WebResult::Finished) {
            fail("HTTP " + std::to_string(request->ResponseCode()) +
                 (request->ReasonPhrase().empty() ? "" : " " + request->ReasonPhrase()));
        } else {
            fail(std::string(net::ToString(request->Result())) +
                 (request->ErrorText().empty() ? "" : ": " + request->ErrorText()));
        }
        return;
    }
    const std::filesystem::path arrived = request->DownloadedFile();
    const std::optional<std::string> bytes = FileUtil::ReadFile(arrived);
    std::error_code ec;
    // The size must match exactly, and the checksum as well if the catalogue gives one. A file
    // that does not match is deleted, so it is not left behind in the cache folder.
    if (!bytes || static_cast<int64_t>(bytes->size()) != f.size ||
        (!f.md5.empty() && Md5::HexUpper(*bytes) != f.md5)) {
        std::filesystem::remove(arrived, ec);
        fail(!bytes ? "the downloaded file cannot be read" : "the downloaded file does not match the catalogue");
        return;
    }
    const auto target = ContentPaths::Resolve(CacheFolder(), f.relative);
    // The file gets its final name only after the checks, so Cached does not see a half-written
    // file under that name. Without a valid target the file is renamed to itself, and the branch
    // below then deletes it.
    std::filesystem::rename(arrived, target ? *target : arrived, ec);
    if (ec || !target) {
        std::filesystem::remove(arrived, ec);
        fail("the downloaded file cannot be stored");
        return;
    }
    f.done = true;
    handle->Received();
    // Files can arrive in any order, so each arrival looks for one that is still open, and the
    // last arrival completes the download.
    for (const auto& other : handle->Files()) {
        if (!other.done) {
            return;
        }
    }
    handle->Complete("");
    DropDownload(handle);
}

// Does nothing if the handle is not listed. Callers must pass a pointer of their own, not a
// reference to an element of downloads_, because remove moves the elements while comparing.
void ContentCatalogue::DropDownload(const DownloadHandlePtr& handle) {
    downloads_.erase(std::remove(downloads_.begin(), downloads_.end(), handle), downloads_.end());
}

} // namespace engine
