#pragma once

#include "engine/content/ContentCatalogue.h"
#include "engine/content/ContentHandle.h"
#include "engine/content/DataAsset.h"
#include "engine/content/HandleTasks.h"
#include "engine/core/Log.h"
#include "engine/task/Task.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {
class Sprite;
class SpriteAtlas;
class Texture;
class AudioClip;
class Template;
} // namespace engine

// Loads assets by address from the content catalogue, once: the handle of the first load of an address is kept
// for the process and every later request for that address reuses it, whatever type it asks for (another type
// reads as none). Addresses are checked before they load, so a missing one is a warning and none, never a fault.
class AssetLoader {
public:
    template <class T> static engine::Task<std::shared_ptr<T>> LoadAssetAsync(std::string key);
    // Blocks the frame until the load completes; none while an asynchronous load of the address still runs.
    template <class T> static std::shared_ptr<T> LoadAsset(const std::string& key);
    template <class T> static bool KeyExists(const std::string& key);
    template <class T> static engine::Task<bool> KeyExistsAsync(std::string key);
    // An item's icon: a sprite by its key, or, with a category, the sprite named `key` in the category's atlas.
    static engine::Task<std::shared_ptr<engine::Sprite>> LoadIconAsync(std::string key, std::string category);
    // Gives back the cached handle of the address (for every holder of the asset at once).
    static void ReleaseAsset(const std::string& key);
    static void ReleaseAll();

    template <class T> static constexpr engine::AssetType TypeOf();
    static size_t CachedHandles() { return Cache().size(); }

private:
    static std::map<std::string, engine::ContentHandlePtr>& Cache();
    // The cached handle of `key`, or null (a handle of a catalogue that has since closed is dropped).
    static engine::ContentHandlePtr Cached(const std::string& key);
    static void Uncache(const std::string& key, const engine::ContentHandlePtr& handle);
    static void KeyNotFound(const std::string& key) { engine::Log::Warning("[AssetLoader] Key not found: " + key); }
};

template <class T> constexpr engine::AssetType AssetLoader::TypeOf() {
    if constexpr (std::is_same_v<T, engine::Sprite>) {
        return engine::AssetType::Sprite;
    } else if constexpr (std::is_same_v<T, engine::SpriteAtlas>) {
        return engine::AssetType::Atlas;
    } else if constexpr (std::is_same_v<T, engine::Texture>) {
        return engine::AssetType::Texture;
    } else if constexpr (std::is_same_v<T, engine::AudioClip>) {
        return engine::AssetType::AudioClip;
    } else if constexpr (std::is_same_v<T, engine::TextAsset>) {
        return engine::AssetType::Text;
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        return engine::AssetType::Data;
    } else if constexpr (std::is_same_v<T, engine::Template>) {
        return engine::AssetType::Template;
    } else {
        static_assert(std::is_base_of_v<engine::DataAsset, T>, "not a kind of asset the catalogue holds");
        return engine::AssetType::Object;
    }
}

template <class T> bool AssetLoader::KeyExists(const std::string& key) {
    return engine::ContentCatalogue::Shared().KeyExists(key, TypeOf<T>());
}

template <class T> engine::Task<bool> AssetLoader::KeyExistsAsync(std::string key) {
    // The catalogue answers from its own table at once.
    co_return KeyExists<T>(key);
}

template <class T> engine::Task<std::shared_ptr<T>> AssetLoader::LoadAssetAsync(std::string key) {
    if (engine::ContentHandlePtr cached = Cached(key)) {
        co_await engine::WhenDone(cached);
        co_return cached->Result<T>();
    }
    if (!co_await KeyExistsAsync<T>(key)) {
        KeyNotFound(key);
        co_return nullptr;
    }
    engine::ContentHandlePtr handle = engine::ContentCatalogue::Shared().LoadAsync(key, TypeOf<T>());
    Cache()[key] = handle;
    co_await engine::WhenDone(handle);
    if (handle->Succeeded()) {
        co_return handle->Result<T>();
    }
    Uncache(key, handle);
    co_return nullptr;
}

template <class T> std::shared_ptr<T> AssetLoader::LoadAsset(const std::string& key) {
    if (engine::ContentHandlePtr cached = Cached(key)) {
        return cached->Result<T>();
    }
    if (!KeyExists<T>(key)) {
        KeyNotFound(key);
        return nullptr;
    }
    engine::ContentHandlePtr handle = engine::ContentCatalogue::Shared().Load(key, TypeOf<T>());
    Cache()[key] = handle;
    if (handle->Succeeded()) {
        return handle->Result<T>();
    }
    Uncache(key, handle);
    return nullptr;
}
