#pragma once
#include "engine/render/Renderer.h"

#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// The part both SDL backends share: an SDL_Renderer, texture uploads and the triangle path.
class SdlRenderer : public Renderer, private Texture::User {
public:
    ~SdlRenderer() override;
    void BeginFrame(gfx::Rgba clear) override;
    void DrawGeometry(const Texture* texture, const gfx::Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void SetClip(const gfx::RectI* clip) override;
    // Axis-aligned quads take SDL's blitter, much faster than the triangle path in software.
    void DrawQuad(const Texture* texture, const gfx::Vec2 corners[4], const gfx::RectF& uv, gfx::Rgba color) override;
    bool ReadPixels(std::vector<uint32_t>& rgba) override;
    SDL_Renderer* Native() const { return renderer_; }

protected:
    SdlRenderer() = default;
    // Takes ownership of the renderer; releases the uploads before the subclass frees its target.
    void Attach(SDL_Renderer* renderer);
    void Detach();

private:
    void ForgetTexture(uint64_t id) override;
    SDL_Texture* Upload(const Texture& texture);

    struct Upload_ {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
    };
    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<uint64_t, Upload_> uploads_;
    std::vector<unsigned char> vertexBytes_;
};

} // namespace engine
