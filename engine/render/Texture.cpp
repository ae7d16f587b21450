/*
 * Holds pictures as RGBA surfaces in memory, whether they come from files, bytes, raw pixels or
 * SDL surfaces. The factories return null on failure and otherwise hand a converted surface to the
 * constructor, which owns it from then on. Renderers register as users and keep their own uploads
 * by texture id: SetPixels moves the version so they upload again, and the destructor tells them
 * to drop theirs.
 */
#include "engine/render/Texture.h"

#include "engine/render/PicturePrefetch.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine {
namespace {

std::vector<Texture::User*>& Users() {
    static std::vector<Texture::User*> users;
    return users;
}

// Atomic because pictures are also decoded on prefetch threads; an id is not used again, so an old
// upload cannot pass for a new texture's.
std::atomic<uint64_t> nextId{1};

// Consumes `s` even when the conversion fails, so callers must not free it.
SDL_Surface* ToRgba(SDL_Surface* s) {
    if (!s) {
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return converted;
}

} // namespace

// Reads the surface's size at once, so `surface` must not be null; the factories check before
// calling.
Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface), width_(surface->w), height_(surface->h), name_(std::move(name)), id_(nextId++) {}

Texture::~Texture() {
    // ForgetTexture must not add or remove users, which would break this loop.
    for (User* u : Users()) {
        u->ForgetTexture(id_);
    }
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
    // Null also covers a prefetch that failed, and the file is then decoded here.
    if (auto ahead = PicturePrefetch::Take(path)) {
        return ahead;
    }
    return Decode(path);
}

std::shared_ptr<Texture> Texture::Decode(const std::string& path) {
    SDL_Surface* s = ToRgba(IMG_Load(path.c_str()));
    if (!s) {
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(s, path));
}

std::shared_ptr<Texture> Texture::FromBytes(const void* data, size_t size, std::string name) {
    // The upper limit is there because SDL takes the size as an int.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        return nullptr;
    }
    // Only the formats pictures come in: the other decoders are not wanted for outside bytes (the SVG one
    // leaks on every file it cannot read).
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    const char* type = IMG_isPNG(rw) ? "PNG" : IMG_isJPG(rw) ? "JPG" : nullptr;
    if (!type) {
        SDL_RWclose(rw);
        return nullptr;
    }
    // The 1 makes SDL_image close the stream, also on failure, so only the unknown-type path
    // closes it itself.
    SDL_Surface* s = ToRgba(IMG_LoadTyped_RW(rw, 1, type));
    if (!s) {
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(s, std::move(name)));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint32_t* rgba, std::string name) {
    auto t = Blank(width, height, std::move(name));
    if (t && rgba) {
        t->SetPixels(rgba);
    }
    return t;
}

std::shared_ptr<Texture> Texture::Blank(int width, int height, std::string name) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        return nullptr;
    }
    SDL_FillRect(s, nullptr, 0);
    return std::shared_ptr<Texture>(new Texture(s, std::move(name)));
}

// Takes ownership of `surface`, even when it returns null.
std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    SDL_Surface* s = ToRgba(surface);
    if (!s) {
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(s, std::move(name)));
}

uint32_t Texture::PixelAt(int x, int y) const {
    // Outside the picture reads as transparent, the same value as a cleared pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
    uint32_t v;
    std::memcpy(&v, row + x * 4, 4);
    return v;
}

void Texture::SetPixels(const uint32_t* rgba) {
    for (int y = 0; y < height_; ++y) {
        // Copied row by row because the source rows are packed while the surface's pitch may
        // include padding.
        std::memcpy(static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch,
                    rgba + static_cast<size_t>(y) * width_, static_cast<size_t>(width_) * 4);
    }
    ++version_;
    // The grey copy shows the old pixels; dropping it makes the next Greyscale call build a new
    // one, with its own id.
    grey_.reset();
}

const std::shared_ptr<Texture>& Texture::Greyscale() const {
    if (!grey_) {
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
        if (copy) {
            for (int y = 0; y < copy->h; ++y) {
                auto* p = static_cast<uint8_t*>(copy->pixels) + static_cast<size_t>(y) * copy->pitch;
                for (int x = 0; x < copy->w; ++x, p += 4) {
                    // Weighted brightness, rounded: pure red gives 76 and pure green 150. Alpha,
                    // p[3], stays as it is.
                    const auto luma = static_cast<uint8_t>(std::clamp(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2] + 0.5f, 0.f, 255.f));
                    p[0] = p[1] = p[2] = luma;
                }
            }
            grey_ = std::shared_ptr<Texture>(new Texture(copy, name_ + "#grey"));
        }
    }
    // Still null if the copy failed, in which case the next call tries again.
    return grey_;
}

void Texture::AddUser(User* user) { Users().push_back(user); }

void Texture::RemoveUser(User* user) {
    auto& u = Users();
    // Removes each entry of this user, and does nothing if it was not registered.
    u.erase(std::remove(u.begin(), u.end(), user), u.end());
}

} // namespace engine
