/*
 * Decodes batches of pictures on worker threads and hands each one over once. The constructor
 * registers every path as an empty entry in a process-wide store, and one thread per batch fills
 * the entries in. Take moves a picture out, waiting if it is still being decoded. The destructor
 * drops what its own object registered and nobody took.
 */
#include "engine/render/PicturePrefetch.h"

#include <SDL2/SDL_image.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

namespace engine {
namespace {

struct Store {
    std::mutex mutex;
    std::condition_variable decoded;
    // No value while being decoded.
    std::map<std::string, std::optional<TexturePtr>> pictures;
};

Store& Shared() {
    static Store store;
    return store;
}

} // namespace

PicturePrefetch::PicturePrefetch(const std::vector<std::vector<std::string>>& batches) {
    Store& store = Shared();
    // The decoders' one-time set-up, before threads race for it.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    for (const auto& batch : batches) {
        std::vector<std::string> mine;
        {
            const std::lock_guard lock(store.mutex);
            for (const std::string& path : batch) {
                // Only a path new to the store is queued, so with batches {a, b} and {b, c} the
                // second thread decodes just c.
                if (store.pictures.emplace(path, std::nullopt).second) {
                    mine.push_back(path);
                    paths_.push_back(path);
                }
            }
        }
        if (mine.empty()) {
            continue;
        }
        workers_.emplace_back([&store, mine = std::move(mine)] {
            for (const std::string& path : mine) {
                TexturePtr picture = Texture::Decode(path);
                {
                    // The lock covers only the hand-over; decoding runs outside it, so threads
                    // work in parallel.
                    const std::lock_guard lock(store.mutex);
                    if (auto it = store.pictures.find(path); it != store.pictures.end()) {
                        it->second = std::move(picture);
                    }
                }
                store.decoded.notify_all();
            }
        });
    }
}

PicturePrefetch::~PicturePrefetch() {
    for (std::jthread& w : workers_) {
        // Joined before locking: a worker needs the mutex to store its result, so holding it here
        // would deadlock.
        w.join();
    }
    Store& store = Shared();
    const std::lock_guard lock(store.mutex);
    for (const std::string& path : paths_) {
        store.pictures.erase(path);
    }
}

bool PicturePrefetch::Ready(const std::string& path) {
    Store& store = Shared();
    const std::lock_guard lock(store.mutex);
    const auto it = store.pictures.find(path);
    return it != store.pictures.end() && it->second.has_value();
}

bool PicturePrefetch::Decoding(const std::string& path) {
    Store& store = Shared();
    const std::lock_guard lock(store.mutex);
    const auto it = store.pictures.find(path);
    return it != store.pictures.end() && !it->second.has_value();
}

TexturePtr PicturePrefetch::Take(const std::string& path) {
    Store& store = Shared();
    std::unique_lock lock(store.mutex);
    auto it = store.pictures.find(path);
    if (it == store.pictures.end()) {
        return nullptr;
    }
    // Waiting releases the mutex and another Take may erase the entry meanwhile, so the iterator
    // is looked up afresh on each wake-up.
    store.decoded.wait(lock, [&] {
        it = store.pictures.find(path);
        return it == store.pictures.end() || it->second.has_value();
    });
    if (it == store.pictures.end()) {
        return nullptr;
    }
    TexturePtr picture = std::move(*it->second);
    store.pictures.erase(it);
    return picture;
}

} // namespace engine
