#pragma once
#include "engine/content/ContentHandle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class AnimatorController;
class AssetReference;
class AudioClip;
class ContentCatalogue;
class PersistentCalls;
class Sprite;
class Texture;

// What a property reader works with while a template is built: the object that holds the component, the tree's
// roots for references, the catalogue for assets (whose handles the instance keeps), and the error it reports.
class TemplateContext {
public:
    GameObject* object = nullptr;
    std::vector<GameObject*> roots;
    ContentCatalogue* catalogue = nullptr;
    const class ComponentRegistry* registry = nullptr; // the shared one when null
    std::vector<ContentHandlePtr>* assets = nullptr;
    std::string error;

    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
    // "" is the object itself, "A/B" a path of child names below it, "/A/B" a path from the template's root.
    GameObject* Resolve(std::string_view path) const;
    // The asset of `key` loaded now and kept by the instance; none (with the error set) when the catalogue has none.
    ContentHandlePtr Load(const std::string& key, AssetType type);
};

// How a template value becomes a C++ value: Read(json, out, context) is false, with context.error set, when the
// value has the wrong type or names something that is not there.
template <class V, class Enable = void> struct TemplateValue;

template <> struct TemplateValue<bool> { static bool Read(const nlohmann::json& j, bool& out, TemplateContext& ctx); };
template <> struct TemplateValue<int> { static bool Read(const nlohmann::json& j, int& out, TemplateContext& ctx); };
template <> struct TemplateValue<unsigned> {
    static bool Read(const nlohmann::json& j, unsigned& out, TemplateContext& ctx);
};
template <> struct TemplateValue<float> {
    static bool Read(const nlohmann::json& j, float& out, TemplateContext& ctx);
};
template <> struct TemplateValue<std::string> {
    static bool Read(const nlohmann::json& j, std::string& out, TemplateContext& ctx);
};
template <> struct TemplateValue<Vector2> {
    static bool Read(const nlohmann::json& j, Vector2& out, TemplateContext& ctx);
};
// [x, y, z]; a single number is (n, n, n).
template <> struct TemplateValue<Vector3> {
    static bool Read(const nlohmann::json& j, Vector3& out, TemplateContext& ctx);
};
// [r, g, b] or [r, g, b, a] from 0 to 1, or "#RRGGBB" / "#RRGGBBAA".
template <> struct TemplateValue<Color> {
    static bool Read(const nlohmann::json& j, Color& out, TemplateContext& ctx);
};
template <> struct TemplateValue<nlohmann::json> {
    static bool Read(const nlohmann::json& j, nlohmann::json& out, TemplateContext&) {
        out = j;
        return true;
    }
};
// A sprite by catalogue key, or {"atlas": key, "sprite": name} from an atlas.
template <> struct TemplateValue<std::shared_ptr<Sprite>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<Sprite>& out, TemplateContext& ctx);
};
template <> struct TemplateValue<std::shared_ptr<Texture>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<Texture>& out, TemplateContext& ctx);
};
template <> struct TemplateValue<std::shared_ptr<AudioClip>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, TemplateContext& ctx);
};
// A controller written in place, or the key of a data asset that holds one.
template <> struct TemplateValue<std::shared_ptr<const AnimatorController>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<const AnimatorController>& out, TemplateContext& ctx);
};

// An asset reference by the identity of a catalogue entry ("" for none).
template <> struct TemplateValue<AssetReference> {
    static bool Read(const nlohmann::json& j, AssetReference& out, TemplateContext& ctx);
};

// Calls bound to methods of components: [{"target": path, "method": name}], the target object found as a
// reference is, the method among those its components' types declare (ComponentTypeBuilder::Method).
template <> struct TemplateValue<PersistentCalls> {
    static bool Read(const nlohmann::json& j, PersistentCalls& out, TemplateContext& ctx);
};

// A reference to an object of the tree by path (see TemplateContext::Resolve), or to a component on it.
template <class T> struct TemplateValue<Ref<T>> {
    static bool Read(const nlohmann::json& j, Ref<T>& out, TemplateContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string()) {
            return ctx.Fail("a reference is a path of child names");
        }
        const std::string path = j.get<std::string>();
        GameObject* go = ctx.Resolve(path);
        if (!go) {
            return ctx.Fail("no object at '" + path + "'");
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            out = go;
        } else {
            T* c = go->GetComponent<T>();
            if (!c) {
                return ctx.Fail("'" + path + "' has no component of the kind this property takes");
            }
            out = c;
        }
        return true;
    }
};

template <class V> struct TemplateValue<std::vector<V>> {
    static bool Read(const nlohmann::json& j, std::vector<V>& out, TemplateContext& ctx) {
        if (!j.is_array()) {
            return ctx.Fail("not an array");
        }
        std::vector<V> values(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!TemplateValue<V>::Read(j[i], values[i], ctx)) {
                ctx.error = "item " + std::to_string(i) + ": " + ctx.error;
                return false;
            }
        }
        out = std::move(values);
        return true;
    }
};

// A component type as templates name it: how to add it and how to set each of its properties.
class ComponentType {
public:
    using Adder = std::function<Component*(GameObject&)>;
    using Creator = std::function<GameObject*(std::string name, GameObject* parent)>;
    using Setter = std::function<bool(Component&, const nlohmann::json&, TemplateContext&)>;
    using Method = std::function<void(Component&)>;

    ComponentType(std::string name, Adder add, Creator create)
        : name_(std::move(name)), add_(std::move(add)), create_(std::move(create)) {}
    const std::string& Name() const { return name_; }
    // A transform: the object is created with it rather than given it later.
    bool IsTransform() const { return create_ != nullptr; }
    GameObject* CreateObject(std::string name, GameObject* parent) const { return create_(std::move(name), parent); }
    // Adds the component (a transform type: finds the object's own transform, null when it is of another kind).
    Component* AddTo(GameObject& go) const { return add_(go); }
    const Setter* Property(std::string_view name) const;
    void SetProperty(std::string name, Setter setter);
    // In the order they were declared, which is the order a template's values are applied in.
    const std::vector<std::pair<std::string, Setter>>& Properties() const { return properties_; }
    // A method content may bind a click to; null when the type declares none of that name.
    const Method* FindMethod(std::string_view name) const;
    void SetMethod(std::string name, Method method);

private:
    std::string name_;
    Adder add_;
    Creator create_;
    std::vector<std::pair<std::string, Setter>> properties_;
    std::vector<std::pair<std::string, Method>> methods_;
};

// Declares the properties of a registered type: fields read straight into members, setters through a call,
// enumerations by name. Members of base classes are fine.
template <class T> class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

    template <class V, class C> ComponentTypeBuilder& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "a member of the type or of one of its bases");
        type_.SetProperty(std::move(name), [member](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
            return TemplateValue<V>::Read(j, static_cast<T&>(c).*member, ctx);
        });
        return *this;
    }

    // `set(T&, V)` applies a value read as V.
    template <class V, class F> ComponentTypeBuilder& Setter(std::string name, F set) {
        type_.SetProperty(std::move(name), [set](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
            V v{};
            if (!TemplateValue<V>::Read(j, v, ctx)) {
                return false;
            }
            set(static_cast<T&>(c), std::move(v));
            return true;
        });
        return *this;
    }

    template <class E, class C>
    ComponentTypeBuilder& Enum(std::string name, E C::*member, std::vector<std::pair<std::string, E>> names) {
        static_assert(std::is_base_of_v<C, T>, "a member of the type or of one of its bases");
        return EnumSetter<E>(
            std::move(name), [member](T& t, E e) { t.*member = e; }, std::move(names));
    }

    template <class E, class F>
    ComponentTypeBuilder& EnumSetter(std::string name, F set, std::vector<std::pair<std::string, E>> names) {
        type_.SetProperty(std::move(name), [set, names](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
            if (j.is_string()) {
                for (const auto& [n, e] : names) {
                    if (n == j.get_ref<const std::string&>()) {
                        set(static_cast<T&>(c), e);
                        return true;
                    }
                }
            }
            std::string allowed;
            for (const auto& [n, e] : names) {
                allowed += (allowed.empty() ? "" : ", ") + n;
            }
            return ctx.Fail("not one of " + allowed);
        });
        return *this;
    }

    // A method without arguments that content can bind a button's click to.
    template <class C> ComponentTypeBuilder& Method(std::string name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>, "a method of the type or of one of its bases");
        type_.SetMethod(std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); });
        return *this;
    }

private:
    ComponentType& type_;
};

// The component types templates can use, by name. The engine's own types are there from the start; the system's
// components register themselves the same way.
class ComponentRegistry {
public:
    static ComponentRegistry& Shared();

    template <class T> ComponentTypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        ComponentType::Adder add;
        ComponentType::Creator create;
        if constexpr (std::is_base_of_v<Transform, T>) {
            add = [](GameObject& go) -> Component* { return dynamic_cast<T*>(go.GetTransform()); };
            create = [](std::string n, GameObject* parent) { return GameObject::CreateWith<T>(std::move(n), parent); };
        } else {
            add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        }
        return ComponentTypeBuilder<T>(Put(std::move(name), typeid(T), std::move(add), std::move(create)));
    }
    const ComponentType* Find(std::string_view name) const;
    // The registered type of a component's own class, or null.
    const ComponentType* TypeOf(const Component& component) const;

private:
    ComponentType& Put(std::string name, std::type_index cls, ComponentType::Adder add, ComponentType::Creator create);
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
    std::map<std::type_index, ComponentType*> byClass_;
};

// Registers the engine's UI, drawing and animation components (ComponentRegistry::Shared does it once).
void RegisterEngineComponents(ComponentRegistry& registry);

} // namespace engine
