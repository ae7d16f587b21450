#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// Pixels in memory (RGBA, 8 bits a channel). Each renderer uploads its own copy on first use and again after a change.
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A file decoded ahead (PicturePrefetch) is taken from there.
    static std::shared_ptr<Texture> LoadFile(const std::string& path);
    // Decodes the file now; any thread.
    static std::shared_ptr<Texture> Decode(const std::string& path);
    // Decodes PNG or JPEG bytes (downloaded pictures); none for bytes that are not a picture.
    static std::shared_ptr<Texture> FromBytes(const void* data, size_t size, std::string name = {});
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint32_t* rgba, std::string name = {});
    static std::shared_ptr<Texture> Blank(int width, int height, std::string name = {});
    // Takes the surface (any format; converted to RGBA and freed).
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    uint64_t Id() const { return id_; }
    // Bumped by every change of the pixels; renderers re-upload when it moved.
    uint64_t Version() const { return version_; }

    SDL_Surface* Surface() const { return surface_; }
    // Pixel at (x, y) as 0xAABBGGRR in memory order R, G, B, A.
    uint32_t PixelAt(int x, int y) const;
    void SetPixels(const uint32_t* rgba);
    // A grey-scale copy (luma of each pixel, alpha kept), made once.
    const std::shared_ptr<Texture>& Greyscale() const;

    // Callback for renderers that keep per-texture uploads.
    struct User {
        virtual ~User() = default;
        virtual void ForgetTexture(uint64_t id) = 0;
    };
    static void AddUser(User* user);
    static void RemoveUser(User* user);

private:
    Texture(SDL_Surface* surface, std::string name);
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string name_;
    uint64_t id_ = 0;
    uint64_t version_ = 1;
    mutable std::shared_ptr<Texture> grey_;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
