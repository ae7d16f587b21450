/*
 * Loads a picture from a web address into a UI image or sprite renderer, keeping the downloaded
 * bytes in a cache folder on disk. Each request is a component on its own GameObject: callers
 * chain the setters and then call start, which checks the input and takes the picture from the
 * cache, from a download of its own, or from one already running for the same address. A static
 * map from cache name to downloading request makes that sharing possible. Success and failure both
 * end in Finish, which runs the end action and destroys the request's object. Small built-in
 * pictures take a separate, immediate route through the content catalogue.
 */
#include "foundation/widgets/image/MorvixImage.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/FileUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Md5.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/task/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/io/IO.h"
#include "foundation/state/SignedInAccount.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace RedesignScripts::MorvixImageCache {
namespace fs = std::filesystem;
using engine::Log;

namespace {

// A scheme starts with a letter; digits, '+', '-' and '.' are accepted after that. The cast
// matters because the cctype functions are undefined for negative char values.
bool SchemeChar(char c, bool first) {
    return std::isalpha(static_cast<unsigned char>(c)) ||
           (!first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
}

// Bytes the absolute form writes as they are; everything else (spaces, non-ASCII, quotes) is percent-encoded.
bool Plain(unsigned char c) {
    return c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' &&
           c != '{' && c != '|' && c != '}';
}

// Works byte by byte, high half first: a space (0x20) becomes "%20", and a two-byte UTF-8 letter
// such as C3 A9 becomes "%C3%A9". The percent sign itself counts as plain, so text that is already
// encoded is not encoded twice.
std::string Encode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (Plain(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The built-in picture "Avatars/" + name as a texture; names from data are checked like the file store's keys.
engine::TexturePtr BuiltInTexture(const std::string& name) {
    // A refused name is logged, while a name that is merely absent from the catalogue gives null
    // silently. Either way the placeholder setters store null and the request runs without that
    // placeholder.
    if (!com::kavo::io::IO::IsSafeName(name)) {
        Log::Error("[MorvixImage] Refused the picture name '" + name + "'");
        return nullptr;
    }
    engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
    const std::string key = "Avatars/" + name;
    if (!catalogue.KeyExists(key)) {
        return nullptr;
    }
    auto handle = catalogue.Load(key, engine::AssetType::Texture);
    // The result is taken before the handle is released; the returned pointer is what the caller
    // keeps.
    auto texture = handle->Result<engine::Texture>();
    handle->Release();
    return texture;
}

} // namespace

fs::path MorvixImage::filePath() { return engine::Paths::PersistentDataPath() / "MorvixImage"; }

// Brings an address to one spelling, so that variants of it share a cache file and a download; an
// empty result means it is malformed. Scheme and authority are lowered, the rest keeps its case
// and is encoded. A tail of "?q=a b" becomes "/?q=a%20b", since a missing leading slash is added
// first.
std::string MorvixImage::AbsoluteForm(const std::string& address) {
    const size_t sep = address.find("://");
    if (sep == std::string::npos || sep == 0) {
        return {};
    }
    for (size_t i = 0; i < sep; ++i) {
        if (!SchemeChar(address[i], i == 0)) {
            return {};
        }
    }
    std::string scheme = address.substr(0, sep);
    for (char& c : scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string rest = address.substr(sep + 3);
    const size_t pathStart = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, pathStart);
    std::string tail = pathStart == std::string::npos ? std::string() : rest.substr(pathStart);
    // Only the file scheme may go without an authority, because a local path names no host.
    if (authority.empty() && scheme != "file") {
        return {};
    }
    for (char c : authority) {
        if (!Plain(static_cast<unsigned char>(c))) {
            return {};
        }
    }
    for (char& c : authority) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (tail.empty() || tail.front() != '/') {
        tail.insert(tail.begin(), '/');
    }
    return scheme + "://" + authority + Encode(tail);
}

// The 32 hex digits of the MD5 make a valid file name whatever slashes or query the address holds.
// Callers pass the absolute form, or the same picture would be stored under several names.
std::string MorvixImage::CacheName(const std::string& address) { return engine::Md5::HexUpper(address); }

// Creates a new object for every request; a request is not meant for reuse, as finished_ is never
// reset.
MorvixImage* MorvixImage::get() {
    return engine::GameObject::Create("MorvixImage")->AddComponent<MorvixImage>();
}

MorvixImage* MorvixImage::load(std::string address) {
    url = std::move(address);
    return this;
}

// A null image leaves the target empty; start then reports the missing target through Fail. The
// same goes for the two renderer variants.
MorvixImage* MorvixImage::into(engine::Image* image) {
    rendererType = RendererType::uiImage;
    targetObj = image ? image->GetGameObject() : nullptr;
    return this;
}

// Puts the picture into the renderer's material as its main texture, while the into overload for
// the same component replaces its sprite.
MorvixImage* MorvixImage::intoRenderer(engine::SpriteRenderer* renderer) {
    rendererType = RendererType::renderer;
    targetObj = renderer ? renderer->GetGameObject() : nullptr;
    return this;
}

MorvixImage* MorvixImage::into(engine::SpriteRenderer* spriteRenderer) {
    rendererType = RendererType::sprite;
    targetObj = spriteRenderer ? spriteRenderer->GetGameObject() : nullptr;
    return this;
}

MorvixImage* MorvixImage::setLoadingPlaceholder(engine::TexturePtr texture) {
    loadingPlaceholder = std::move(texture);
    return this;
}
MorvixImage* MorvixImage::setLoadingPlaceholder(const std::string& name) {
    loadingPlaceholder = BuiltInTexture(name);
    return this;
}
MorvixImage* MorvixImage::setErrorPlaceholder(engine::TexturePtr texture) {
    errorPlaceholder = std::move(texture);
    return this;
}
MorvixImage* MorvixImage::setErrorPlaceholder(const std::string& name) {
    errorPlaceholder = BuiltInTexture(name);
    return this;
}
// Zero or less shows the picture at once, without a fade.
MorvixImage* MorvixImage::setFadeTime(float seconds) {
    fadeTime = seconds;
    return this;
}
// With false the file is still written and read, but Finish deletes it.
MorvixImage* MorvixImage::setCached(bool flag) {
    cached = flag;
    return this;
}
MorvixImage* MorvixImage::setEnableLog(bool flag) {
    enableLog = flag;
    return this;
}
// Runs only once the address and target have passed their checks, so a request refused by start
// never calls it.
MorvixImage* MorvixImage::withStartAction(std::function<void()> action) {
    onStartAction = std::move(action);
    return this;
}
// Also runs when the file was already in the cache, not just after a transfer.
MorvixImage* MorvixImage::withDownloadedAction(std::function<void()> action) {
    onDownloadedAction = std::move(action);
    return this;
}
MorvixImage* MorvixImage::withDownloadProgressChangedAction(std::function<void(int)> action) {
    onDownloadProgressChange = std::move(action);
    return this;
}
// Runs as soon as the picture is on the target, before any fade begins.
MorvixImage* MorvixImage::withLoadedAction(std::function<void()> action) {
    OnLoadedAction = std::move(action);
    return this;
}
MorvixImage* MorvixImage::withErrorAction(std::function<void(const std::string&)> action) {
    onErrorAction = std::move(action);
    return this;
}
// Runs last, after success and failure alike.
MorvixImage* MorvixImage::withEndAction(std::function<void()> action) {
    onEndAction = std::move(action);
    return this;
}

void MorvixImage::Log(const std::string& text) const {
    if (enableLog) {
        Log::Info("[MorvixImage] " + text);
    }
}

// The checks come before uniqueHash is set, so a request refused here has no cache name and Finish
// leaves the disk alone. The address is replaced by its absolute form before it is hashed or
// downloaded.
void MorvixImage::start() {
    if (url.empty()) {
        Fail("Url has not been set. Use 'load' funtion to set image url.");
        return;
    }
    const std::string absolute = AbsoluteForm(url);
    if (absolute.empty()) {
        Fail("Url is not correct.");
        return;
    }
    url = absolute;
    if (rendererType == RendererType::none || !targetObj) {
        Fail("Target has not been set. Use 'into' function to set target component.");
        return;
    }
    if (loadingPlaceholder) {
        Show(loadingPlaceholder, false, nullptr);
    }
    if (onStartAction) {
        onStartAction();
    }
    std::error_code ec;
    fs::create_directories(filePath(), ec);
    uniqueHash = CacheName(url);
    // One download serves all requests for the same name. A later request only adds itself to the
    // waiters of the running one and returns; Downloaded, DownloadFailed or OnDestroy of that
    // request will call it back.
    if (auto it = underProcessMorvixImagees.find(uniqueHash); it != underProcessMorvixImagees.end()) {
        if (MorvixImage* downloading = it->second.Get(); downloading && downloading != this) {
            Log("Waiting for the download of " + url);
            downloading->waiters_.emplace_back(this);
            return;
        }
        underProcessMorvixImagees.erase(it); // its request went away with its scene
    }
    if (fs::is_regular_file(CacheFile(), ec)) {
        Log("Loading from the cache " + url);
        if (onDownloadedAction) {
            onDownloadedAction();
        }
        // True marks the file as an old one, which allows LoadFromFile to download it afresh if it
        // cannot be decoded.
        LoadFromFile(true);
        return;
    }
    Download();
}

void MorvixImage::Download() {
    Log("Downloading " + url);
    underProcessMorvixImagees[uniqueHash] = this;
    request_ = engine::net::WebRequest::Get(url);
    request_->SetFollowRedirects(true);
    // The completion handler holds a Ref, not a bare pointer, because the request object may be
    // destroyed before the answer comes.
    engine::Ref<MorvixImage> self(this);
    request_->onCompleted = [self](engine::net::WebRequest& r) {
        MorvixImage* me = self.Get();
        if (!me) {
            return;
        }
        // Clearing request_ ends the progress routine and tells OnDestroy that nothing is left to
        // abort.
        me->request_.reset();
        if (!r.IsSuccessStatus()) {
            std::string why = r.Result() == engine::net::WebResult::Finished
                                  ? "HTTP/1.1 " + std::to_string(r.ResponseCode()) + " " + r.ReasonPhrase()
                                  : (r.ErrorText().empty() ? engine::net::ToString(r.Result()) : r.ErrorText());
            // The entry goes before any callback runs, so a new request for this address made from
            // an error action starts its own download instead of waiting on one that is over.
            underProcessMorvixImagees.erase(me->uniqueHash);
            me->DownloadFailed("Error while downloading the image : " + why);
            return;
        }
        // A failed write is only logged here. The picture is always read back from disk, so
        // LoadFromFile is where the request fails if no file can be read.
        if (auto written = engine::FileUtil::WriteFileAtomic(me->CacheFile(), r.Body()); !written.Ok()) {
            me->Log("Could not write the cache file: " + written.GetError().Text());
        }
        underProcessMorvixImagees.erase(me->uniqueHash);
        me->Downloaded();
    };
    if (!request_->Send()) {
        request_.reset();
        underProcessMorvixImagees.erase(uniqueHash);
        DownloadFailed("Error while downloading the image : the request could not be sent");
        return;
    }
    // The Ref is passed as a parameter because a coroutine copies its parameters into its own
    // frame. A captured value would live in the temporary lambda, which is gone by the first
    // resume.
    StartRoutine([](engine::Ref<MorvixImage> me) -> engine::Routine {
        while (me && me->request_) {
            // Every frame, also while nothing arrives: a listener hears the download is still under way.
            me->progress = static_cast<int>(std::floor(me->request_->DownloadProgress() * 100));
            if (me->onDownloadProgressChange) {
                me->onDownloadProgressChange(me->progress);
            }
            co_await engine::WaitNextFrame();
        }
    }(self));
}

void MorvixImage::Downloaded() {
    if (onDownloadedAction) {
        onDownloadedAction();
    }
    LoadFromFile(false);
    // The list is moved out first, so callbacks cannot change it during the loop. Waiters whose
    // object has gone give null and are skipped.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (const auto& w : waiters) {
        if (MorvixImage* waiter = w.Get()) {
            if (waiter->onDownloadedAction) {
                waiter->onDownloadedAction();
            }
            waiter->LoadFromFile(false);
        }
    }
}

void MorvixImage::DownloadFailed(const std::string& text) {
    // A request waiting on this download hears the failure too, instead of waiting for ever.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    Fail(text);
    for (const auto& w : waiters) {
        if (MorvixImage* waiter = w.Get()) {
            waiter->Fail(text);
        }
    }
}

// The last step for cached and downloaded files alike: reports 100 percent, decodes the bytes and
// shows the picture. fromCache tells whether a broken file may still be replaced by a download.
void MorvixImage::LoadFromFile(bool fromCache) {
    progress = 100;
    if (onDownloadProgressChange) {
        onDownloadProgressChange(100);
    }
    const std::optional<std::string> bytes = engine::FileUtil::ReadFile(CacheFile());
    if (!bytes) {
        Fail("Loading image file has been failed.");
        return;
    }
    engine::TexturePtr texture = engine::Texture::FromBytes(bytes->data(), bytes->size(), uniqueHash);
    if (!texture) {
        // Not a picture (a broken or foreign file): it is replaced by a fresh download, once.
        std::error_code ec;
        fs::remove(CacheFile(), ec);
        // Download leads back here with false, so a second undecodable file ends in Fail and
        // cannot loop.
        if (fromCache) {
            Log("The cache file of " + url + " is no picture; downloading it again");
            Download();
            return;
        }
        Fail("Loading image file has been failed.");
        return;
    }
    Show(texture, fadeTime > 0, [this] {
        if (OnLoadedAction) {
            OnLoadedAction();
        }
    });
}

// The alpha a fade has to end at, read from where the renderer type keeps it: the image's colour,
// the sprite's colour or the material's. Gives 1 when the target or its component is gone.
float MorvixImage::TargetAlpha() const {
    engine::GameObject* target = targetObj.Get();
    if (!target) {
        return 1;
    }
    switch (rendererType) {
    case RendererType::uiImage:
        if (auto* image = target->GetComponent<engine::Image>()) {
            return image->color.a;
        }
        break;
    case RendererType::sprite:
        if (auto* r = target->GetComponent<engine::SpriteRenderer>()) {
            return r->color.a;
        }
        break;
    case RendererType::renderer:
        if (auto* r = target->GetComponent<engine::SpriteRenderer>(); r && r->material) {
            return r->material->color.a;
        }
        break;
    case RendererType::none:
        break;
    }
    return 1;
}

// Writes to the same place TargetAlpha reads from; the two must stay in step. Does nothing when
// the target has gone.
void MorvixImage::SetAlpha(float alpha) {
    engine::GameObject* target = targetObj.Get();
    if (!target) {
        return;
    }
    if (rendererType == RendererType::uiImage) {
        if (auto* image = target->GetComponent<engine::Image>()) {
            image->color.a = alpha;
        }
    } else if (auto* r = target->GetComponent<engine::SpriteRenderer>()) {
        if (rendererType == RendererType::sprite) {
            r->color.a = alpha;
        } else if (r->material) {
            r->material->color.a = alpha;
        }
    }
}

// Puts the texture on the target and decides what follows. A call with neither a then action nor a
// fade returns early and leaves the request running; other calls lead to Finish. If the target was
// destroyed meanwhile, the picture is skipped but the request still ends properly.
void MorvixImage::Show(const engine::TexturePtr& texture, bool fade, std::function<void()> then) {
    engine::GameObject* target = targetObj.Get();
    if (target && texture) {
        if (rendererType == RendererType::uiImage) {
            if (auto* image = target->GetComponent<engine::Image>()) {
                image->sprite = engine::Sprite::FromTexture(texture, {0.5f, 0.5f});
            }
        } else if (auto* r = target->GetComponent<engine::SpriteRenderer>()) {
            if (rendererType == RendererType::sprite) {
                r->sprite = engine::Sprite::FromTexture(texture, {0.5f, 0.5f});
            } else {
                if (!r->material) {
                    r->material = std::make_shared<engine::Material>();
                }
                r->material->mainTexture = texture;
            }
        }
    }
    if (then) {
        then();
    }
    if (!then && !fade) {
        return; // the loading placeholder: the request goes on
    }
    if (fade && target) {
        // The present alpha has to be read before it is set to 0, or the fade would have 0 as its
        // goal.
        const float a = TargetAlpha();
        SetAlpha(0);
        StartRoutine(Fade(a, [this] { Finish(); }));
    } else {
        Finish();
    }
}

engine::Routine MorvixImage::Fade(float targetAlpha, std::function<void()> then) {
    const float start = engine::Time::GameTime();
    while (true) {
        const float k = engine::Mathf::Clamp01((engine::Time::GameTime() - start) / fadeTime);
        SetAlpha(targetAlpha * k);
        if (k >= 1) {
            break;
        }
        co_await engine::WaitNextFrame();
    }
    then();
}

// The log line depends on enableLog, but the error action hears of each failure.
void MorvixImage::Fail(const std::string& text) {
    if (enableLog) {
        Log::Error("[MorvixImage] Error : " + text);
    }
    if (onErrorAction) {
        onErrorAction(text);
    }
    if (errorPlaceholder && targetObj) {
        // The empty action is not idle: without it and without a fade, Show would take this for
        // the loading placeholder and never reach Finish.
        Show(errorPlaceholder, fadeTime > 0, [] {});
    } else {
        Finish();
    }
}

// The guard makes the end action and the destruction happen once, even if several paths arrive
// here.
void MorvixImage::Finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (!cached && !uniqueHash.empty()) {
        std::error_code ec;
        // fs::remove does not count a missing file as an error, so a request that never stored one
        // logs nothing.
        fs::remove(CacheFile(), ec);
        if (ec) {
            Log("Error while removing cached file: " + ec.message());
        }
    }
    if (onEndAction) {
        onEndAction();
    }
    engine::Object::Destroy(GetGameObject(), 0.5f);
}

void MorvixImage::OnDestroy() {
    if (!request_) {
        return;
    }
    // Gone while downloading (its scene closed): the download stops, and whoever waits on it is told.
    std::shared_ptr<engine::net::WebRequest> request = std::move(request_);
    // The handler is dropped before the abort, so the abort cannot call back into an object that
    // is being destroyed.
    request->onCompleted = nullptr;
    request->Abort();
    // A reference that already reads as null counts as this request's own entry; an entry held by
    // another live request is left in place.
    if (auto it = underProcessMorvixImagees.find(uniqueHash); it != underProcessMorvixImagees.end() &&
                                                              (!it->second || it->second.Get() == this)) {
        underProcessMorvixImagees.erase(it);
    }
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (const auto& w : waiters) {
        if (MorvixImage* waiter = w.Get()) {
            waiter->Fail("Error while downloading the image : the download was dropped");
        }
    }
}

void MorvixImage::ClearCache(const std::string& address) {
    // Uses the same form and hash as start, so any spelling that start brings to the same form
    // finds the file. A malformed address is hashed as it stands.
    const std::string absolute = AbsoluteForm(address);
    std::error_code ec;
    fs::remove(filePath() / CacheName(absolute.empty() ? address : absolute), ec);
    if (ec && ENABLE_GLOBAL_LOGS) {
        Log::Error("[MorvixImage] Error while removing cached file: " + ec.message());
    }
}

// Removes the folder as well as its files; start creates it again when needed.
void MorvixImage::ClearAllCachedFiles() {
    std::error_code ec;
    fs::remove_all(filePath(), ec);
    if (ec && ENABLE_GLOBAL_LOGS) {
        Log::Error("[MorvixImage] Error while removing the cache folder: " + ec.message());
    }
}

// Shows a built-in avatar by number. The whole text must be a number: "12" gives 12, while "7a"
// falls back to 0. The number -1 stands for the signed-in user's avatar, or 0 when nobody is
// signed in. A number without a picture leaves the image unchanged.
void MorvixImage::LoadFromLocalImage(engine::Image* image, const std::string& value) {
    if (!image) {
        return;
    }
    int id = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
    if (ec != std::errc() || end != value.data() + value.size()) {
        id = 0;
    }
    if (id == -1) {
        const auto user = foundation::SignedInAccount::user;
        id = user ? user->AvatarId : 0;
    }
    engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
    const std::string key = "Avatars/" + std::to_string(id);
    if (!catalogue.KeyExists(key)) {
        return;
    }
    auto handle = catalogue.Load(key, engine::AssetType::Sprite);
    if (auto sprite = handle->Result<engine::Sprite>()) {
        image->sprite = sprite;
    }
    handle->Release();
}

// Text shorter than three characters, such as "42" or "-1", cannot be a web address and is taken
// as the number of a built-in avatar.
void ImageExtentsion::LoadImage(engine::Image* image, const std::string& address) {
    if (address.size() < 3) {
        MorvixImage::LoadFromLocalImage(image, address);
        return;
    }
    MorvixImage::get()->load(address)->into(image)->start();
}

void ImageExtentsion::LoadImage(engine::Image* image, const std::string& address, const std::string& defaultName) {
    if (address.size() < 3) {
        MorvixImage::LoadFromLocalImage(image, address);
        return;
    }
    MorvixImage* request = MorvixImage::get()->load(address)->into(image);
    // Has to be set before start, which is where the loading placeholder is shown.
    if (!defaultName.empty()) {
        request->setLoadingPlaceholder(defaultName);
    }
    request->start();
}

} // namespace RedesignScripts::MorvixImageCache
