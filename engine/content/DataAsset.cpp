/*
 * Builds configuration objects from JSON through a registry of named classes, and manages their
 * enabled state and the handles they hold. Build finds the class, makes the object, checks the
 * field names, then runs the setters with a context that points at the object's own list of held
 * assets. It returns the object not yet enabled; that step is left to the caller.
 */
#include "engine/content/DataAsset.h"

namespace engine {

DataAsset::~DataAsset() { ReleaseHeldAssets(); }

void DataAsset::Enable() {
    if (!enabled_) {
        // Set before the hook, so a nested Enable() does nothing.
        enabled_ = true;
        OnEnable();
    }
}

void DataAsset::Disable() {
    if (enabled_) {
        enabled_ = false;
        OnDisable();
    }
}

void DataAsset::ReleaseHeldAssets() {
    // Releasing a handle can invalidate other assets in turn, so the loop walks a local list and
    // held_ is already empty.
    auto held = std::move(held_);
    held_.clear();
    for (auto& h : held) {
        h->Release();
    }
}

// The pointer leads into the field vector; a later SetField that appends may leave it dangling.
const DataAssetType::Setter* DataAssetType::Field(std::string_view name) const {
    for (const auto& [n, setter] : fields_) {
        if (n == name) {
            return &setter;
        }
    }
    return nullptr;
}

void DataAssetType::SetField(std::string name, Setter setter) {
    for (auto& [n, s] : fields_) {
        if (n == name) {
            // A field set again keeps its place, and so its turn in Build.
            s = std::move(setter);
            return;
        }
    }
    fields_.emplace_back(std::move(name), std::move(setter));
}

DataAssetRegistry& DataAssetRegistry::Shared() {
    static DataAssetRegistry registry;
    return registry;
}

const DataAssetType* DataAssetRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

DataAssetType& DataAssetRegistry::Put(std::string name, DataAssetType::Maker make) {
    auto type = std::make_unique<DataAssetType>(name, std::move(make));
    DataAssetType& ref = *type;
    // Registering a name again destroys the earlier type, so pointers to it from Find end here.
    // Other types keep their addresses.
    types_[std::move(name)] = std::move(type);
    return ref;
}

std::shared_ptr<DataAsset> DataAssetRegistry::Build(const nlohmann::json& j, const std::string& name,
                                                    ContentCatalogue* catalogue, std::string& error) const {
    // JSON that is not an object takes end() and fails the same test as a missing class.
    const auto cls = j.is_object() ? j.find("class") : j.end();
    if (cls == j.end() || !cls->is_string()) {
        error = "a data asset is an object with its \"class\"";
        return nullptr;
    }
    const DataAssetType* type = Find(cls->get_ref<const std::string&>());
    if (!type) {
        error = "unknown data asset class '" + cls->get<std::string>() + "'";
        return nullptr;
    }
    std::shared_ptr<DataAsset> asset = type->Make();
    asset->SetName(name);
    TemplateContext ctx;
    ctx.catalogue = catalogue;
    ctx.assets = &asset->HeldAssets();
    // All names are checked before any setter runs, so an unknown field fails before anything is
    // loaded for the known ones.
    for (const auto& [field, value] : j.items()) {
        if (field != "class" && !type->Field(field)) {
            error = type->Name() + "." + field + ": no such field";
            return nullptr;
        }
    }
    // In the order the class declares its fields, like a template's properties.
    for (const auto& [field, set] : type->Fields()) {
        const auto value = j.find(field);
        // A field absent from the JSON keeps the value its class gave it. On failure the asset is
        // destroyed, which releases the handles already held.
        if (value != j.end() && !set(*asset, *value, ctx)) {
            error = type->Name() + "." + field + ": " + ctx.error;
            return nullptr;
        }
    }
    return asset;
}

} // namespace engine
