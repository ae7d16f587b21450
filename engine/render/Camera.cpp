/*
 * Converts between world units, y-up screen pixels and the renderer's y-down pixels, and holds the
 * unowned main camera.
 */
#include "engine/render/Camera.h"

namespace engine {
namespace {
Camera* mainCamera = nullptr;
}

void Camera::SetViewport(int width, int height) {
    // At least 1, since a zero height would make ScreenToWorld divide by zero.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

gfx::Vec2 Camera::WorldToScreen(gfx::Vec3 w) const {
    const float ppu = PixelsPerUnit();
    return {(w.x - position.x) * ppu + width_ * 0.5f, (w.y - position.y) * ppu + height_ * 0.5f};
}

gfx::Vec3 Camera::ScreenToWorld(gfx::Vec3 s) const {
    const float ppu = PixelsPerUnit();
    return {(s.x - width_ * 0.5f) / ppu + position.x, (s.y - height_ * 0.5f) / ppu + position.y, position.z + s.z};
}

gfx::Affine Camera::WorldToRenderer() const {
    const float ppu = PixelsPerUnit();
    // At 720 pixels and size 5, a point 5 units above the camera lands on row 0.
    return {ppu, 0, width_ * 0.5f - position.x * ppu, 0, -ppu, height_ * 0.5f + position.y * ppu};
}

Camera* Camera::Main() { return mainCamera; }
void Camera::SetMain(Camera* camera) { mainCamera = camera; }

} // namespace engine
