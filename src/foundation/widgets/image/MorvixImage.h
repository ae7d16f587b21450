#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class SpriteRenderer;
namespace net {
class WebRequest;
}
} // namespace engine

namespace RedesignScripts::MorvixImageCache {

// One picture from a web address into an image, a renderer's material or a sprite renderer: downloaded once into a
// disk cache named by the address's MD5 (requests for an address being downloaded share that download), then faded
// in. Built with the setters, run by start(); the request's own object goes away when it is done.
class MorvixImage : public engine::Behaviour {
public:
    enum class RendererType { none = 0, uiImage = 1, renderer = 2, sprite = 3 };

    bool enableLog = false;
    float fadeTime = 0.1f;
    bool cached = true;
    RendererType rendererType = RendererType::none;
    engine::Ref<engine::GameObject> targetObj;
    std::string url;
    engine::TexturePtr loadingPlaceholder;
    engine::TexturePtr errorPlaceholder;
    std::function<void()> onStartAction;
    std::function<void()> onDownloadedAction;
    std::function<void()> OnLoadedAction;
    std::function<void()> onEndAction;
    std::function<void(int)> onDownloadProgressChange;
    std::function<void(const std::string&)> onErrorAction;
    std::string uniqueHash;
    int progress = 0;

    static inline bool ENABLE_GLOBAL_LOGS = true;
    // Cache name -> the request downloading it.
    static inline std::map<std::string, engine::Ref<MorvixImage>> underProcessMorvixImagees;
    // The cache folder: the persistent data folder + "/MorvixImage/".
    static std::filesystem::path filePath();

    // A new request on its own object "MorvixImage".
    static MorvixImage* get();
    MorvixImage* load(std::string address);
    MorvixImage* into(engine::Image* image);
    // The renderer's material gets the picture as its main texture.
    MorvixImage* intoRenderer(engine::SpriteRenderer* renderer);
    MorvixImage* into(engine::SpriteRenderer* spriteRenderer);
    MorvixImage* setLoadingPlaceholder(engine::TexturePtr texture);
    // The built-in picture "Avatars/" + name.
    MorvixImage* setLoadingPlaceholder(const std::string& name);
    MorvixImage* setErrorPlaceholder(engine::TexturePtr texture);
    MorvixImage* setErrorPlaceholder(const std::string& name);
    MorvixImage* setFadeTime(float seconds);
    MorvixImage* setCached(bool flag);
    MorvixImage* setEnableLog(bool flag);
    MorvixImage* withStartAction(std::function<void()> action);
    MorvixImage* withDownloadedAction(std::function<void()> action);
    MorvixImage* withDownloadProgressChangedAction(std::function<void(int)> action);
    MorvixImage* withLoadedAction(std::function<void()> action);
    MorvixImage* withErrorAction(std::function<void(const std::string&)> action);
    MorvixImage* withEndAction(std::function<void()> action);
    void start();

    // Deletes the cache file of an address.
    static void ClearCache(const std::string& address);
    // Deletes the cache folder with everything in it.
    static void ClearAllCachedFiles();
    // The built-in avatar picture "Avatars/" + the value as a number (0 when it is none; -1 the signed-in player's).
    static void LoadFromLocalImage(engine::Image* image, const std::string& value);

    // The address in the absolute form that names its cache file, or "" when it is not a valid absolute address.
    static std::string AbsoluteForm(const std::string& address);
    // The cache name of an address: the MD5 of its bytes as 32 upper-case hexadecimal digits.
    static std::string CacheName(const std::string& address);

protected:
    void OnDestroy() override;

private:
    void Log(const std::string& text) const;
    void Fail(const std::string& text);
    void Finish();
    void Download();
    // Shows the picture of the cache file; `fromCache` allows one fresh download when the file is no picture.
    void LoadFromFile(bool fromCache);
    void Show(const engine::TexturePtr& texture, bool fade, std::function<void()> then);
    engine::Routine Fade(float targetAlpha, std::function<void()> then);
    void SetAlpha(float alpha);
    float TargetAlpha() const;
    std::filesystem::path CacheFile() const { return filePath() / uniqueHash; }
    // Requests waiting on this one's download: told the outcome when it ends.
    void Downloaded();
    void DownloadFailed(const std::string& text);

    std::vector<engine::Ref<MorvixImage>> waiters_;
    std::shared_ptr<engine::net::WebRequest> request_;
    bool finished_ = false;
};

// Pictures by address, with the built-in avatars for short values.
class ImageExtentsion {
public:
    static void LoadImage(engine::Image* image, const std::string& address);
    static void LoadImage(engine::Image* image, const std::string& address, const std::string& defaultName);
};

} // namespace RedesignScripts::MorvixImageCache
