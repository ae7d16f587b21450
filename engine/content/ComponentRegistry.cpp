/*
 * Turns the JSON values of a template into C++ values and keeps the table of component types that
 * templates can name. A setter stored in a ComponentType calls TemplateValue::Read for its value
 * type; the reader checks the JSON and, through the TemplateContext, finds objects by path and
 * loads assets. Failures travel as a false result with the message in ctx.error, which Fail sets
 * in one step. The readers test the JSON type before calling get, because nlohmann::json throws on
 * a mismatch.
 */
#include "engine/content/ComponentRegistry.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/AssetReference.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/UiEvent.h"

#include <cmath>

namespace engine {
namespace {

using nlohmann::json;

// Writes to out as it goes, so a bad third element leaves the first two stored. Callers therefore
// pass a local array and copy it to their own result only on success.
bool Numbers(const json& j, float* out, size_t count, TemplateContext& ctx) {
    if (!j.is_array() || j.size() != count) {
        return ctx.Fail("not an array of " + std::to_string(count) + " numbers");
    }
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) {
            return ctx.Fail("not an array of " + std::to_string(count) + " numbers");
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A JSON null is a valid value that clears the property, while a wrong type or a failed load is an
// error and leaves out as it was. The context keeps the handle where it has an assets list.
template <class T> bool Asset(const json& j, std::shared_ptr<T>& out, AssetType type, TemplateContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        return ctx.Fail(std::string("not the key of a ") + AssetTypeName(type));
    }
    ContentHandlePtr h = ctx.Load(j.get<std::string>(), type);
    if (!h) {
        return false;
    }
    out = h->Result<T>();
    return true;
}

} // namespace

GameObject* TemplateContext::Resolve(std::string_view path) const {
    if (path.empty() || path == ".") {
        return object;
    }
    if (path.front() == '/') {
        path.remove_prefix(1);
        // With a single root the path starts at that root's children, so its own name is not part
        // of it: "/A/B" is child A, then B. With several roots the same path means the root named
        // A, then its child B.
        if (roots.size() == 1) {
            Transform* t = roots[0]->GetTransform()->Find(path);
            return t ? t->GetGameObject() : nullptr;
        }
        // A scene's roots: the first name picks the root.
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        // The first root with the name decides. If the rest of the path is not found below it, a
        // later root of the same name is not tried.
        for (GameObject* r : roots) {
            if (r->Name() == first) {
                if (slash == std::string_view::npos) {
                    return r;
                }
                Transform* t = r->GetTransform()->Find(path.substr(slash + 1));
                return t ? t->GetGameObject() : nullptr;
            }
        }
        return nullptr;
    }
    Transform* t = object ? object->GetTransform()->Find(path) : nullptr;
    return t ? t->GetGameObject() : nullptr;
}

ContentHandlePtr TemplateContext::Load(const std::string& key, AssetType type) {
    ContentCatalogue& c = catalogue ? *catalogue : ContentCatalogue::Shared();
    if (!c.KeyExists(key, type)) {
        Fail(std::string("the catalogue has no ") + AssetTypeName(type) + " '" + key + "'");
        return nullptr;
    }
    ContentHandlePtr h = c.Load(key, type);
    if (!h->Succeeded()) {
        Fail(std::string("the ") + AssetTypeName(type) + " '" + key + "' did not load (" + h->Error() + ")");
        // A failed handle is not put in assets, so it is given back here.
        h->Release();
        return nullptr;
    }
    if (assets) {
        assets->push_back(h);
    }
    return h;
}

bool TemplateValue<bool>::Read(const json& j, bool& out, TemplateContext& ctx) {
    if (!j.is_boolean()) {
        return ctx.Fail("not true or false");
    }
    out = j.get<bool>();
    return true;
}

bool TemplateValue<int>::Read(const json& j, int& out, TemplateContext& ctx) {
    // The JSON number 3.0 is refused too: nlohmann::json stores it as floating point, not as an
    // integer.
    if (!j.is_number_integer() || j.get<long long>() < INT32_MIN || j.get<long long>() > INT32_MAX) {
        return ctx.Fail("not a whole number");
    }
    out = j.get<int>();
    return true;
}

bool TemplateValue<unsigned>::Read(const json& j, unsigned& out, TemplateContext& ctx) {
    // Compared as long long, so that -1 is refused rather than wrapped to 4294967295, the largest
    // value accepted.
    if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() > UINT32_MAX) {
        return ctx.Fail("not a whole number from 0");
    }
    out = j.get<unsigned>();
    return true;
}

bool TemplateValue<float>::Read(const json& j, float& out, TemplateContext& ctx) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) {
        return ctx.Fail("not a number");
    }
    out = j.get<float>();
    return true;
}

bool TemplateValue<std::string>::Read(const json& j, std::string& out, TemplateContext& ctx) {
    if (!j.is_string()) {
        return ctx.Fail("not a string");
    }
    out = j.get<std::string>();
    return true;
}

bool TemplateValue<Vector2>::Read(const json& j, Vector2& out, TemplateContext& ctx) {
    float v[2];
    if (!Numbers(j, v, 2, ctx)) {
        return false;
    }
    out = {v[0], v[1]};
    return true;
}

bool TemplateValue<Vector3>::Read(const json& j, Vector3& out, TemplateContext& ctx) {
    if (j.is_number()) {
        float n = 0;
        // Goes through the float reader so that a single number gets the same finiteness check as
        // an array element.
        if (!TemplateValue<float>::Read(j, n, ctx)) {
            return false;
        }
        out = {n, n, n};
        return true;
    }
    float v[3];
    if (!Numbers(j, v, 3, ctx)) {
        return false;
    }
    out = {v[0], v[1], v[2]};
    return true;
}

bool TemplateValue<Color>::Read(const json& j, Color& out, TemplateContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1 and is overwritten only by the nine-character form. "#FF8000"
            // fills three entries from i = 1, 3 and 5: 255/255 = 1, 128/255 = about 0.5 and 0.
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            for (size_t i = 1; i + 1 < s.size(); i += 2) {
                const int hi = Hex(s[i]), lo = Hex(s[i + 1]);
                ok = ok && hi >= 0 && lo >= 0;
                c[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok) {
                out = {c[0], c[1], c[2], c[3]};
                return true;
            }
        }
        return ctx.Fail("not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    float v[4] = {1, 1, 1, 1};
    // Three elements leave v[3] at 1, which is opaque. Other lengths and non-arrays are checked
    // against 4 and fail, and the message below then replaces the one Numbers set. Values outside
    // 0 to 1 are not clamped.
    if (!Numbers(j, v, j.is_array() && j.size() == 3 ? 3 : 4, ctx)) {
        return ctx.Fail("not a colour [r, g, b] or [r, g, b, a]");
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool TemplateValue<std::shared_ptr<Sprite>>::Read(const json& j, std::shared_ptr<Sprite>& out, TemplateContext& ctx) {
    if (!j.is_object()) {
        return Asset(j, out, AssetType::Sprite, ctx);
    }
    auto atlasKey = j.find("atlas"), name = j.find("sprite");
    // The size test refuses additional keys, so a misspelt one is reported and not ignored.
    if (atlasKey == j.end() || name == j.end() || !atlasKey->is_string() || !name->is_string() || j.size() != 2) {
        return ctx.Fail("a sprite of an atlas is {\"atlas\": key, \"sprite\": name}");
    }
    ContentHandlePtr h = ctx.Load(atlasKey->get<std::string>(), AssetType::Atlas);
    if (!h) {
        return false;
    }
    out = h->Result<SpriteAtlas>()->GetSprite(name->get<std::string>());
    if (!out) {
        return ctx.Fail("the atlas '" + atlasKey->get<std::string>() + "' has no sprite '" + name->get<std::string>() +
                        "'");
    }
    return true;
}

bool TemplateValue<std::shared_ptr<Texture>>::Read(const json& j, std::shared_ptr<Texture>& out, TemplateContext& ctx) {
    return Asset(j, out, AssetType::Texture, ctx);
}

bool TemplateValue<std::shared_ptr<AudioClip>>::Read(const json& j, std::shared_ptr<AudioClip>& out,
                                                     TemplateContext& ctx) {
    return Asset(j, out, AssetType::AudioClip, ctx);
}

bool TemplateValue<std::shared_ptr<const AnimatorController>>::Read(const json& j,
                                                                    std::shared_ptr<const AnimatorController>& out,
                                                                    TemplateContext& ctx) {
    const json* source = &j;
    // Declared out here because source points into it: the loaded JSON has to live until FromJson
    // has read it.
    std::shared_ptr<json> data;
    if (j.is_string()) {
        if (!Asset(j, data, AssetType::Data, ctx)) {
            return false;
        }
        source = data.get();
    } else if (!j.is_object()) {
        return ctx.Fail("an animator controller is an object or the key of a data asset");
    }
    auto controller = AnimatorController::FromJson(*source);
    if (!controller.Ok()) {
        return ctx.Fail("animator controller: " + controller.GetError().Text());
    }
    out = std::move(controller).Value();
    return true;
}

bool TemplateValue<AssetReference>::Read(const json& j, AssetReference& out, TemplateContext& ctx) {
    if (!j.is_string()) {
        return ctx.Fail("an asset reference is the guid of a catalogue entry");
    }
    const std::string guid = j.get<std::string>();
    const ContentCatalogue& c = ctx.catalogue ? *ctx.catalogue : ContentCatalogue::Shared();
    // Only the identity is checked and nothing is loaded; the holder of the reference starts the
    // load later. An empty guid passes as "no asset".
    if (!guid.empty() && !c.KeyForGuid(guid)) {
        return ctx.Fail("no catalogue entry has the guid '" + guid + "'");
    }
    out = AssetReference(guid);
    return true;
}

// A linear search, because properties_ is a vector that keeps declaration order. The pointer goes
// into that vector, so a later SetProperty that adds a name can invalidate it.
const ComponentType::Setter* ComponentType::Property(std::string_view name) const {
    for (const auto& [n, setter] : properties_) {
        if (n == name) {
            return &setter;
        }
    }
    return nullptr;
}

// Declaring a name again replaces the setter in place, so the property keeps its old position in
// the order in which values are applied.
void ComponentType::SetProperty(std::string name, Setter setter) {
    for (auto& [n, s] : properties_) {
        if (n == name) {
            s = std::move(setter);
            return;
        }
    }
    properties_.emplace_back(std::move(name), std::move(setter));
}

ComponentRegistry& ComponentRegistry::Shared() {
    static ComponentRegistry registry;
    // The comma expression runs the registration once, when the static is first initialised.
    // RegisterEngineComponents has to use the registry it is given: calling Shared from inside it
    // would re-enter this initialisation, which is undefined behaviour.
    static const bool registered = (RegisterEngineComponents(registry), true);
    (void)registered;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    // The map's std::less<> lets a string_view be looked up without building a std::string.
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
    // typeid gives the object's most derived class, so a class derived from a registered one is
    // not found under its base.
    auto it = byClass_.find(typeid(component));
    return it == byClass_.end() ? nullptr : it->second;
}

ComponentType& ComponentRegistry::Put(std::string name, std::type_index cls, ComponentType::Adder add,
                                      ComponentType::Creator create) {
    // The name is copied here because it is moved into the map key below. byClass_ and the
    // returned reference point at the heap object, which stays put when the unique_ptr moves into
    // types_. A class registered under two names is found by both, but TypeOf gives the later one.
    auto type = std::make_unique<ComponentType>(name, std::move(add), std::move(create));
    ComponentType& ref = *type;
    byClass_.insert_or_assign(cls, &ref);
    types_[std::move(name)] = std::move(type);
    return ref;
}

const ComponentType::Method* ComponentType::FindMethod(std::string_view name) const {
    for (const auto& [n, m] : methods_) {
        if (n == name) {
            return &m;
        }
    }
    return nullptr;
}

void ComponentType::SetMethod(std::string name, Method method) {
    for (auto& [n, m] : methods_) {
        if (n == name) {
            m = std::move(method);
            return;
        }
    }
    methods_.emplace_back(std::move(name), std::move(method));
}

bool TemplateValue<PersistentCalls>::Read(const json& j, PersistentCalls& out, TemplateContext& ctx) {
    if (!j.is_array()) {
        return ctx.Fail("calls are an array of {\"target\", \"method\"}");
    }
    // Collected locally, so one bad entry leaves out unchanged instead of half bound.
    PersistentCalls calls;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& e = j[i];
        const std::string at = "call " + std::to_string(i) + ": ";
        // An entry has two keys with a target and one without, so an unknown key fails. A missing
        // target becomes the empty path below, which Resolve takes as the object that holds the
        // component.
        if (!e.is_object() || !e.contains("method") || !e["method"].is_string() ||
            (e.contains("target") && !e["target"].is_string()) || e.size() != (e.contains("target") ? 2u : 1u)) {
            return ctx.Fail(at + "a call is {\"target\": path, \"method\": name}");
        }
        const std::string path = e.value("target", std::string());
        const std::string method = e["method"].get<std::string>();
        GameObject* go = ctx.Resolve(path);
        if (!go) {
            return ctx.Fail(at + "no object at '" + path + "'");
        }
        bool bound = false;
        // The first component whose type declares the method gets the call, even if a later one
        // declares the same name. Components of unregistered classes are passed over.
        for (const auto& c : go->Components()) {
            const ComponentRegistry& registry = ctx.registry ? *ctx.registry : ComponentRegistry::Shared();
            const ComponentType* type = registry.TypeOf(*c);
            if (const ComponentType::Method* m = type ? type->FindMethod(method) : nullptr) {
                calls.Add(c.get(), *m);
                bound = true;
                break;
            }
        }
        if (!bound) {
            return ctx.Fail(at + "no component at '" + path + "' has a method \"" + method + "\"");
        }
    }
    out = std::move(calls);
    return true;
}

} // namespace engine
