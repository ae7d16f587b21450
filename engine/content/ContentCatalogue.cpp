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

#include <fstream>
#include <sstream>

namespace engine {
namespace {

const std::pair<const char*, AssetType> typeNames[] = {
    {"sprite", AssetType::Sprite},     {"atlas", AssetType::Atlas}, {"texture", AssetType::Texture},
    {"audio", AssetType::AudioClip},   {"text", AssetType::Text},   {"data", AssetType::Data},
    {"template", AssetType::Template}, {"scene", AssetType::Scene}, {"asset", AssetType::Object},
};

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
    if (wanted == AssetType::Texture && entry == AssetType::Sprite) {
        return true;
    }
    return (wanted == AssetType::Template && entry == AssetType::Scene) ||
           (wanted == AssetType::Scene && entry == AssetType::Template);
}

float Number(const nlohmann::json& j, const char* name, float fallback) {
    auto it = j.find(name);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string Str(const nlohmann::json& j, const char* name) {
    if (!j.is_object()) {
        return {};
    }
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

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

ContentCatalogue& ContentCatalogue::Shared() {
    static ContentCatalogue catalogue;
    static const bool stepped = [] {
        MediaFrame::SetContentStep([] { Shared().Update(); });
        return true;
    }();
    (void)stepped;
    return catalogue;
}

ContentCatalogue::~ContentCatalogue() {
    Close();
    if (sceneUnloaded_) {
        SceneManager::SceneUnloaded.Unsubscribe(sceneUnloaded_);
    }
}

void ContentCatalogue::Close() {
    // Instances stay in their scenes; they just no longer give anything back here.
    for (auto& [id, inst] : instances_) {
        if (GameObject* go = inst.object.Get()) {
            go->Destroyed().Unsubscribe(inst.destroyed);
        }
    }
    instances_.clear();
    auto pendingInstances = std::move(pendingInstances_);
    pendingInstances_.clear();
    for (auto& p : pendingInstances) {
        p.handle->Complete(nullptr, "the catalogue was closed");
    }
    sceneAssets_.clear();
    guids_.clear();
    auto handles = std::move(handles_);
    handles_.clear();
    for (auto& [k, h] : handles) {
        h->Invalidate();
    }
    pending_.clear();
    entries_.clear();
    root_.clear();
}

bool ContentCatalogue::Open(const std::filesystem::path& root) {
    Close();
    root_ = root;
    std::string text;
    if (!ReadFile(root / "catalogue.json", text)) {
        Log::Error("[Content] No catalogue at " + (root / "catalogue.json").string());
        return false;
    }
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    const auto entries = j.is_object() ? j.find("entries") : j.end();
    if (j.is_discarded() || !j.is_object() || entries == j.end() || !entries->is_object()) {
        Log::Error("[Content] The catalogue is not a JSON object with \"entries\"");
        return false;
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
            if (auto p = v.find("pivot");
                p != v.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number()) {
                e.pivotX = (*p)[0].get<float>();
                e.pivotY = (*p)[1].get<float>();
            }
            if (auto p = v.find("pixelsPerUnit"); p != v.end() && p->is_number() && p->get<float>() > 0) {
                e.pixelsPerUnit = p->get<float>();
            }
        }
        const bool regionsOk = e.type != AssetType::Atlas || ContentPaths::IsSafeRelativePath(e.regions);
        if (!ContentPaths::IsSafeKey(key) || e.type == AssetType::Any || !ContentPaths::IsSafeRelativePath(e.file) ||
            !regionsOk) {
            Log::Warning("[Content] Catalogue entry skipped: " + key);
            continue;
        }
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

const ContentCatalogue::Entry* ContentCatalogue::Find(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

const std::string* ContentCatalogue::KeyForGuid(const std::string& guid) const {
    auto it = guids_.find(guid);
    return it == guids_.end() ? nullptr : &it->second;
}

bool ContentCatalogue::KeyExists(const std::string& key, AssetType type) const {
    const Entry* e = ContentPaths::IsSafeKey(key) ? Find(key) : nullptr;
    return e && Compatible(e->type, type);
}

ContentHandlePtr ContentCatalogue::Failed(const std::string& key, AssetType type, const std::string& error) {
    auto h = std::make_shared<ContentHandle>(key, type);
    h->Complete(nullptr, error);
    return h;
}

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
    const AssetType as = type == AssetType::Any ? e->type : type;
    const std::string ck = CacheKey(key, as);
    if (auto it = handles_.find(ck); it != handles_.end()) {
        it->second->AddReference();
        return it->second;
    }
    auto h = std::make_shared<ContentHandle>(key, as);
    handles_[ck] = h;
    pending_.push_back(h);
    return h;
}

ContentHandlePtr ContentCatalogue::Load(const std::string& key, AssetType type) {
    ContentHandlePtr h = LoadAsync(key, type);
    if (!h->IsDone()) {
        pending_.erase(std::remove(pending_.begin(), pending_.end(), h), pending_.end());
        Finish(*h);
    }
    return h;
}

void ContentCatalogue::Update() {
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& h : batch) {
        if (h->IsValid() && !h->IsDone()) {
            Finish(*h);
        }
    }
    FinishInstances();
}

InstanceHandlePtr ContentCatalogue::InstantiateAsync(const std::string& key, GameObject* parent, bool inWorldSpace) {
    PendingInstance p;
    p.handle = std::make_shared<InstanceHandle>(*this, key);
    p.source = LoadAsync(key, AssetType::Template);
    p.parent = parent;
    p.hadParent = parent != nullptr;
    p.inWorldSpace = inWorldSpace;
    pendingInstances_.push_back(p);
    return p.handle;
}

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
    auto batch = std::move(pendingInstances_);
    pendingInstances_.clear();
    for (auto& p : batch) {
        if (!p.source->IsDone()) {
            pendingInstances_.push_back(std::move(p));
            continue;
        }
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

GameObject* ContentCatalogue::Build(const std::string& key, ContentHandlePtr source, GameObject* parent,
                                    bool inWorldSpace, std::string& error) {
    std::vector<ContentHandlePtr> assets;
    TemplateInstantiator::Options options;
    options.catalogue = this;
    options.assets = &assets;
    GameObject* go = TemplateInstantiator::Instantiate(*source->Result<Template>(), parent, error, options);
    if (!go) {
        Log::Error("[Content] Template " + key + " not instantiated: " + error);
        for (auto& a : assets) {
            a->Release();
        }
        source->Release();
        return nullptr;
    }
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
    Instance inst = std::move(it->second);
    instances_.erase(it);
    if (GameObject* go = inst.object.Get(); go && destroy) {
        go->Destroyed().Unsubscribe(inst.destroyed);
        Object::Destroy(go);
    }
    for (auto& a : inst.assets) {
        a->Release();
    }
    inst.source->Release();
}

bool ContentCatalogue::ReleaseInstance(GameObject* instance) {
    if (!instance || instance->IsDestroyed() || !instances_.count(instance->GetInstanceID())) {
        return false;
    }
    DropInstance(instance->GetInstanceID(), true);
    return true;
}

void ContentCatalogue::RegisterScenes() {
    if (!sceneUnloaded_) {
        sceneUnloaded_ = SceneManager::SceneUnloaded.Subscribe([this](const Scene& scene) {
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
            std::vector<GameObject*> roots;
            std::string error;
            if (!TemplateInstantiator::InstantiateRoots(*source->Result<Template>(), roots, error, options)) {
                Log::Error("[Content] Scene " + key + " not built: " + error);
                for (auto& a : assets) {
                    a->Release();
                }
                source->Release();
                return;
            }
            assets.push_back(source);
            auto& held = sceneAssets_[key];
            held.insert(held.end(), assets.begin(), assets.end());
        });
    }
}

void ContentCatalogue::Finish(ContentHandle& h) {
    const Entry* e = Find(h.Key());
    std::string error;
    std::shared_ptr<void> asset = e ? Read(*e, h.Type(), error) : nullptr;
    if (asset && h.Type() == AssetType::Object) {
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

void ContentCatalogue::Forget(ContentHandle& handle) {
    auto it = handles_.find(CacheKey(handle.Key(), handle.Type()));
    if (it != handles_.end() && it->second.get() == &handle) {
        handles_.erase(it);
    }
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [&](const ContentHandlePtr& p) { return p.get() == &handle; }),
        pending_.end());
}

std::shared_ptr<void> ContentCatalogue::Read(const Entry& e, AssetType as, std::string& error) {
    const auto path = ContentPaths::Resolve(root_, e.file);
    if (!path) {
        error = "file outside the content folder";
        return nullptr;
    }
    switch (as) {
    case AssetType::Texture: {
        auto t = Texture::LoadFile(path->string());
        if (!t) {
            error = "not a picture";
        }
        return t;
    }
    case AssetType::Sprite: {
        auto t = Texture::LoadFile(path->string());
        if (!t) {
            error = "not a picture";
            return nullptr;
        }
        return std::make_shared<Sprite>(
            t, gfx::RectF{0, 0, static_cast<float>(t->Width()), static_cast<float>(t->Height())},
            gfx::Vec2{e.pivotX, e.pivotY}, e.pixelsPerUnit, path->stem().string());
    }
    case AssetType::Atlas: {
        auto t = Texture::LoadFile(path->string());
        const auto regionsPath = ContentPaths::Resolve(root_, e.regions);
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
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > t->Width() || y + h > t->Height()) {
                Log::Warning("[Content] Atlas region outside its picture: " + name);
                continue;
            }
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
        return Template::ParseText(text, error);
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
        return DataAssetRegistry::Shared().Build(j, path->stem().string(), this, error);
    }
    case AssetType::Any:
        break;
    }
    error = "unknown type";
    return nullptr;
}

std::optional<std::string> ContentCatalogue::FindText(const std::string& name) {
    if (const Entry* e = ContentPaths::IsSafeKey(name) ? Find(name) : nullptr; e && e->type == AssetType::Text) {
        std::string error;
        if (auto t = std::static_pointer_cast<TextAsset>(Read(*e, AssetType::Text, error))) {
            return t->text;
        }
    }
    if (ContentPaths::IsSafeName(name)) {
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

std::string ContentCatalogue::LoadText(const std::string& name) {
    if (std::optional<std::string> text = FindText(name)) {
        return std::move(*text);
    }
    Log::Error("[Content] Text resource not found: " + name);
    return {};
}

} // namespace engine
