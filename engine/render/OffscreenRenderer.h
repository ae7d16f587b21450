#pragma once
#include "engine/render/SdlRenderer.h"

struct SDL_Surface;

namespace engine {

// SDL's software renderer drawing into a surface in memory: tests and screenshots, no window or display needed.
class OffscreenRenderer : public SdlRenderer {
public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer() override;
    bool Ok() const { return Native() != nullptr; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void EndFrame() override {}

private:
    SDL_Surface* surface_ = nullptr;
    int width_, height_;
};

} // namespace engine
