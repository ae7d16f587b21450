#pragma once
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite;
class SpriteAtlas;
class Texture;
class AudioClip;
class Template;
class DataAsset;

// Object: a data asset (engine/content/DataAsset.h) of a registered class.
enum class AssetType { Any, Sprite, Atlas, Texture, AudioClip, Text, Data, Template, Scene, Object };

// The callbacks waiting for a handle to complete: each runs once, at once when it comes after the completion.
template <class H> class CompletionCallbacks {
public:
    void Add(H& owner, bool done, std::function<void(H&)> callback) {
        if (!callback) {
            return;
        }
        if (done) {
            callback(owner);
            return;
        }
        list_.push_back(std::move(callback));
    }
    void Run(H& owner) {
        auto list = std::move(list_);
        list_.clear();
        for (auto& cb : list) {
            cb(owner);
        }
    }
    void Clear() { list_.clear(); }

private:
    std::vector<std::function<void(H&)>> list_;
};

// A shipped text resource.
struct TextAsset {
    std::string text;
};

// The state of one load by address: shared by every holder of the address while it is loaded.
class ContentHandle : public std::enable_shared_from_this<ContentHandle> {
public:
    ContentHandle(std::string key, AssetType type) : key_(std::move(key)), type_(type) {}

    const std::string& Key() const { return key_; }
    AssetType Type() const { return type_; }
    bool IsValid() const { return valid_; }
    bool IsDone() const { return done_; }
    bool Succeeded() const { return done_ && asset_ != nullptr; }
    float PercentComplete() const { return done_ ? 1.f : 0.f; }
    const std::string& Error() const { return error_; }
    int ReferenceCount() const { return references_; }

    // The asset as T, none while loading, after a failure, after the last release or for another type.
    template <class T> std::shared_ptr<T> Result() const {
        if (!valid_ || !Holds<T>()) {
            return nullptr;
        }
        if constexpr (IsKnownAsset<T>()) {
            return std::static_pointer_cast<T>(asset_);
        } else {
            // A data asset of another class reads as none.
            return std::dynamic_pointer_cast<T>(std::static_pointer_cast<DataAsset>(asset_));
        }
    }
    // Runs at once when already done, else when the load completes (on the frame loop).
    void OnCompleted(std::function<void(ContentHandle&)> callback);
    // Gives this holder's reference back; the asset is dropped from the catalogue after the last one.
    void Release();

    // Used by the catalogue.
    void Complete(std::shared_ptr<void> asset, std::string error);
    void AddReference() { ++references_; }
    void Invalidate();

private:
    template <class T> bool Holds() const;
    template <class T> static constexpr bool IsKnownAsset();
    std::string key_;
    AssetType type_;
    bool valid_ = true;
    bool done_ = false;
    int references_ = 1;
    std::shared_ptr<void> asset_;
    std::string error_;
    CompletionCallbacks<ContentHandle> callbacks_;
};

template <class T> constexpr bool ContentHandle::IsKnownAsset() {
    return std::is_same_v<T, Sprite> || std::is_same_v<T, SpriteAtlas> || std::is_same_v<T, Texture> ||
           std::is_same_v<T, AudioClip> || std::is_same_v<T, TextAsset> || std::is_same_v<T, nlohmann::json> ||
           std::is_same_v<T, Template>;
}

template <class T> bool ContentHandle::Holds() const {
    if constexpr (std::is_same_v<T, Sprite>) {
        return type_ == AssetType::Sprite;
    } else if constexpr (std::is_same_v<T, SpriteAtlas>) {
        return type_ == AssetType::Atlas;
    } else if constexpr (std::is_same_v<T, Texture>) {
        return type_ == AssetType::Texture;
    } else if constexpr (std::is_same_v<T, AudioClip>) {
        return type_ == AssetType::AudioClip;
    } else if constexpr (std::is_same_v<T, TextAsset>) {
        return type_ == AssetType::Text;
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        return type_ == AssetType::Data;
    } else if constexpr (std::is_same_v<T, Template>) {
        return type_ == AssetType::Template || type_ == AssetType::Scene;
    } else if constexpr (std::is_base_of_v<DataAsset, T>) {
        return type_ == AssetType::Object;
    } else {
        return false;
    }
}

using ContentHandlePtr = std::shared_ptr<ContentHandle>;

} // namespace engine
