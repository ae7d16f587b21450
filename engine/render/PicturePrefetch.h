#pragma once
#include "engine/render/Texture.h"

#include <string>
#include <thread>
#include <vector>

namespace engine {

// Decodes picture files on threads of its own ahead of their use, one thread a batch, in the batch's order.
// Texture::LoadFile of such a file takes the decoded picture (waiting while it is being decoded) instead of
// decoding the file again; each decoded picture is taken once. What nobody took is dropped when this goes.
class PicturePrefetch {
public:
    explicit PicturePrefetch(const std::vector<std::vector<std::string>>& batches);
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Whether the decoded picture of `path` is waiting to be taken.
    static bool Ready(const std::string& path);
    // Whether `path` is asked for and not decoded yet.
    static bool Decoding(const std::string& path);
    // The decoded picture of `path`, once: after waiting while it is being decoded; none when it was never asked
    // for, was taken already, or could not be decoded.
    static TexturePtr Take(const std::string& path);

private:
    std::vector<std::jthread> workers_;
    std::vector<std::string> paths_;
};

} // namespace engine
