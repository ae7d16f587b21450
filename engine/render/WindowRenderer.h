#pragma once
#include "engine/render/SdlRenderer.h"

#include <string>

struct SDL_Window;

namespace engine {

// A desktop window. Vsync stays off: the frame loop paces itself to its target frame rate. On an X display
// where GL cannot render directly (no DRI3, DRI2 or NVIDIA GLX: Xvfb, a remote display) GL would be Mesa's
// software rasteriser, whose loading is most of a launch and whose frames cost more CPU than SDL's own: the
// window then draws with SDL's software renderer into the window's framebuffer.
class WindowRenderer : public SdlRenderer {
public:
    struct Options {
        std::string title = "Pool";
        int width = 1280;
        int height = 720;
        bool resizable = true;
        // Forces SDL's software rasteriser (screenshots that must match the offscreen backend).
        bool software = false;
    };
    explicit WindowRenderer(const Options& options);
    ~WindowRenderer() override;
    bool Ok() const { return Native() != nullptr; }
    const std::string& Error() const { return error_; }
    int Width() const override;
    int Height() const override;
    void EndFrame() override;
    SDL_Window* Window() const { return window_; }
    // The name of SDL's renderer drawing the window ("opengl", "software", ...).
    std::string RendererName() const;

private:
    SDL_Window* window_ = nullptr;
    std::string error_;
};

} // namespace engine
