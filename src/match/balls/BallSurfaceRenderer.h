#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/WorldRenderers.h"

#include <cstdint>
#include <vector>

namespace match {

// Draws a ball as a sphere turned by its object's 3D rotation, from an equirectangular map of its whole surface
// (longitude 0, the map's centre column, faces the camera when unturned). A sprite cannot roll; this can. The
// ball is one unit across in its object's space. It is rendered at its exact pixel size and position on screen
// into a picture of its own, again only when its turn, size or place under the pixel grid changed.
class BallSurfaceRenderer final : public engine::Cloneable<BallSurfaceRenderer, engine::WorldRenderer> {
public:
    BallSurfaceRenderer() = default;
    BallSurfaceRenderer(const BallSurfaceRenderer& other);

    engine::SpritePtr surface;
    engine::Color color = engine::Color::White();

    void DrawWorld(engine::Renderer& r, const engine::gfx::Affine& worldToRenderer) override;

    // How often the picture was made anew (tests).
    int Renders() const { return renders_; }
    // The colour of the map at a direction in the ball's own frame, bilinear on the finest level (tests).
    engine::Color SurfaceColor(engine::Vector3 localDirection);

private:
    struct Level {
        int w = 0, h = 0;
        std::vector<float> rgb; // 3 floats a texel
    };
    void BuildLevels();
    const Level& LevelFor(float pixelRadius) const;
    void Render(int size, float cx, float cy, float radius, const engine::Quaternion& q);

    std::vector<Level> levels_;
    const engine::Sprite* levelsOf_ = nullptr;
    engine::TexturePtr picture_;
    std::vector<uint32_t> pixels_;
    int size_ = 0;
    float drawnCx_ = -1, drawnCy_ = -1, drawnRadius_ = -1;
    engine::Quaternion drawnRotation_{};
    engine::Color drawnColor_{};
    int renders_ = 0;
};

} // namespace match
