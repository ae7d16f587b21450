/*
 * Keeps the process-wide map from address to load handle and builds icon loading on top of it. A
 * handle enters the map before its load ends, so later requests for the address wait on the same
 * one; a failed load is taken out again through Uncache. Icons come either straight from a sprite
 * address or out of an atlas, by sprite name.
 */
#include "foundation/assets/AssetLoader.h"

#include "foundation/assets/PackAddressResolver.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

std::map<std::string, engine::ContentHandlePtr>& AssetLoader::Cache() {
    // A function-local static is built on first use, so code that runs during static
    // initialisation can call this too.
    static std::map<std::string, engine::ContentHandlePtr> cachedHandles;
    return cachedHandles;
}

engine::ContentHandlePtr AssetLoader::Cached(const std::string& key) {
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        return nullptr;
    }
    if (!it->second->IsValid()) {
        cache.erase(it);
        return nullptr;
    }
    return it->second;
}

void AssetLoader::Uncache(const std::string& key, const engine::ContentHandlePtr& handle) {
    auto& cache = Cache();
    // The handle is compared because the entry may have been released and loaded anew while the
    // failed load was awaited; the newer handle must stay.
    if (auto it = cache.find(key); it != cache.end() && it->second == handle) {
        cache.erase(it);
    }
}

engine::Task<std::shared_ptr<engine::Sprite>> AssetLoader::LoadIconAsync(std::string key, std::string category) {
    if (category.empty()) {
        // One address can serve as a row's icon and as a preview's atlas: the icon is the atlas's sprite of that name.
        if (engine::ContentCatalogue::Shared().KeyExists(key, engine::AssetType::Atlas)) {
            std::shared_ptr<engine::SpriteAtlas> atlas = co_await LoadAssetAsync<engine::SpriteAtlas>(key);
            co_return atlas ? atlas->GetSprite(key) : nullptr;
        }
        co_return co_await LoadAssetAsync<engine::Sprite>(key);
    }
    const std::optional<std::string> address = PackAddressResolver::ResolveAddress(key, category);
    if (!address) {
        // A malformed avatar or frame key (other players' profiles carry them) names no pack.
        KeyNotFound(key);
        co_return nullptr;
    }
    std::shared_ptr<engine::SpriteAtlas> atlas = co_await LoadAssetAsync<engine::SpriteAtlas>(*address);
    co_return atlas ? atlas->GetSprite(key) : nullptr;
}

void AssetLoader::ReleaseAsset(const std::string& key) {
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        engine::ContentHandlePtr handle = it->second;
        // The local copy keeps the handle alive after the erase, and the entry is gone before
        // Release runs, so a lookup from there can't find a handle being released.
        cache.erase(it);
        handle->Release();
    }
}

void AssetLoader::ReleaseAll() {
    auto cache = std::move(Cache());
    // A moved-from map has no guaranteed content, so it is cleared explicitly before the handles
    // are released.
    Cache().clear();
    for (auto& [key, handle] : cache) {
        handle->Release();
    }
}
