#pragma once
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentHandle.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class ContentCatalogue;

// A configuration object made outside the code (a pool, a factory, an effect catalogue): a catalogue entry of type
// "asset" whose JSON names its class and sets its fields. One instance per address while it is loaded; it is
// enabled once its fields are set and disabled when the catalogue drops it, and it holds the assets its fields name
// until then.
class DataAsset {
public:
    virtual ~DataAsset();
    DataAsset(const DataAsset&) = delete;
    DataAsset& operator=(const DataAsset&) = delete;

    // The address it was loaded from (or the name given to one made in code).
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool IsEnabled() const { return enabled_; }

    // Runs OnEnable / OnDisable when the state changes (the catalogue calls them; tests and code-made assets may).
    void Enable();
    void Disable();
    // Gives back the assets the fields loaded.
    void ReleaseHeldAssets();
    std::vector<ContentHandlePtr>& HeldAssets() { return held_; }

protected:
    DataAsset() = default;
    virtual void OnEnable() {}
    virtual void OnDisable() {}

private:
    std::string name_;
    bool enabled_ = false;
    std::vector<ContentHandlePtr> held_;
};

// A data asset class as asset files name it: how to make one and how to set each of its fields.
class DataAssetType {
public:
    using Maker = std::function<std::shared_ptr<DataAsset>()>;
    using Setter = std::function<bool(DataAsset&, const nlohmann::json&, TemplateContext&)>;

    DataAssetType(std::string name, Maker make) : name_(std::move(name)), make_(std::move(make)) {}
    const std::string& Name() const { return name_; }
    std::shared_ptr<DataAsset> Make() const { return make_(); }
    const Setter* Field(std::string_view name) const;
    void SetField(std::string name, Setter setter);
    const std::vector<std::pair<std::string, Setter>>& Fields() const { return fields_; }

private:
    std::string name_;
    Maker make_;
    std::vector<std::pair<std::string, Setter>> fields_;
};

template <class T> class DataAssetTypeBuilder {
public:
    explicit DataAssetTypeBuilder(DataAssetType& type) : type_(type) {}

    template <class V, class C> DataAssetTypeBuilder& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "a member of the type or of one of its bases");
        type_.SetField(std::move(name), [member](DataAsset& a, const nlohmann::json& j, TemplateContext& ctx) {
            return TemplateValue<V>::Read(j, static_cast<T&>(a).*member, ctx);
        });
        return *this;
    }
    // `set(T&, V)` applies a value read as V.
    template <class V, class F> DataAssetTypeBuilder& Setter(std::string name, F set) {
        type_.SetField(std::move(name), [set](DataAsset& a, const nlohmann::json& j, TemplateContext& ctx) {
            V v{};
            if (!TemplateValue<V>::Read(j, v, ctx)) {
                return false;
            }
            set(static_cast<T&>(a), std::move(v));
            return true;
        });
        return *this;
    }

private:
    DataAssetType& type_;
};

// The data asset classes by name; the system's classes register themselves
// (`DataAssetRegistry::Shared().Register<EffectListObject>("EffectListObject").Field(...)`).
class DataAssetRegistry {
public:
    static DataAssetRegistry& Shared();

    template <class T> DataAssetTypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<DataAsset, T>, "data assets derive from engine::DataAsset");
        return DataAssetTypeBuilder<T>(Put(std::move(name), [] { return std::shared_ptr<DataAsset>(new T()); }));
    }
    const DataAssetType* Find(std::string_view name) const;

    // Builds the asset a file describes ({"class": name, field: value, ...}); none, with the reason in `error`,
    // for an unknown class or field or a bad value. The assets its fields load are held by it.
    std::shared_ptr<DataAsset> Build(const nlohmann::json& j, const std::string& name, ContentCatalogue* catalogue,
                                     std::string& error) const;

private:
    DataAssetType& Put(std::string name, DataAssetType::Maker make);
    std::map<std::string, std::unique_ptr<DataAssetType>, std::less<>> types_;
};

// A data asset named by its address key (null for none); it stays loaded while the holder lives.
template <class T> struct TemplateValue<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<T>& out, TemplateContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string()) {
            return ctx.Fail("not the key of a data asset");
        }
        ContentHandlePtr h = ctx.Load(j.get<std::string>(), AssetType::Object);
        if (!h) {
            return false;
        }
        out = h->Result<T>();
        return out ? true : ctx.Fail("the data asset '" + j.get<std::string>() + "' is of another class");
    }
};

} // namespace engine
