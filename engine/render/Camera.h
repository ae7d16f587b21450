#pragma once
#include "engine/render/DrawTypes.h"

#include <cstdint>

namespace engine {

// Orthographic world camera. World units are y up; screen pixels have their origin at the bottom-left, y up.
class Camera {
public:
    gfx::Vec3 position{0, 0, -10};
    // Half the visible height in world units; the frame code sets it every frame from the aspect.
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    gfx::Rgba background{0, 0, 0, 1};
    // The object layers drawn through this camera, a bit each (see LayerMask); all of them by default.
    uint32_t cullingMask = 0xffffffffu;

    void SetViewport(int width, int height);
    int PixelWidth() const { return width_; }
    int PixelHeight() const { return height_; }
    float Aspect() const { return height_ > 0 ? static_cast<float>(width_) / height_ : 1.f; }
    float PixelsPerUnit() const { return height_ / (2 * orthographicSize); }

    gfx::Vec2 WorldToScreen(gfx::Vec3 world) const;
    // The world point under a screen point at `depth` world units in front of the camera.
    gfx::Vec3 ScreenToWorld(gfx::Vec3 screen) const;
    // World units (y up) to the renderer's pixels (y down).
    gfx::Affine WorldToRenderer() const;

    // The camera that world drawing and camera canvases use when none is named.
    static Camera* Main();
    static void SetMain(Camera* camera);

private:
    int width_ = 1280, height_ = 720;
};

} // namespace engine
