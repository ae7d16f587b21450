#pragma once
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite;
class SpriteAtlas;
class Texture;
class AudioClip;
class Template;

enum class AssetType { Any, Sprite, Atlas, Texture, AudioClip, Text, Data, Template, Scene };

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
        return valid_ && Holds<T>() ? std::static_pointer_cast<T>(asset_) : nullptr;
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
    std::string key_;
    AssetType type_;
    bool valid_ = true;
    bool done_ = false;
    int references_ = 1;
    std::shared_ptr<void> asset_;
    std::string error_;
    CompletionCallbacks<ContentHandle> callbacks_;
};

template <class T> bool ContentHandle::Holds() const {
    switch (type_) {
    case AssetType::Sprite:
        return std::is_same_v<T, Sprite>;
    case AssetType::Atlas:
        return std::is_same_v<T, SpriteAtlas>;
    case AssetType::Texture:
        return std::is_same_v<T, Texture>;
    case AssetType::AudioClip:
        return std::is_same_v<T, AudioClip>;
    case AssetType::Text:
        return std::is_same_v<T, TextAsset>;
    case AssetType::Data:
        return std::is_same_v<T, nlohmann::json>;
    case AssetType::Template:
    case AssetType::Scene:
        return std::is_same_v<T, Template>;
    case AssetType::Any:
        return false;
    }
    return false;
}

using ContentHandlePtr = std::shared_ptr<ContentHandle>;

} // namespace engine
