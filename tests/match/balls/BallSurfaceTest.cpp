// The rolling ball's sphere drawing: unturned it is the flat ball picture; turned, the map follows the rotation.

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/MediaFrame.h"
#include "match/balls/BallSurfaceRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

class BallSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SdlSystem::InitVideo());
        ASSERT_TRUE(ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        surfaces = ContentCatalogue::Shared().Load("ball_surfaces", AssetType::Atlas)->Result<SpriteAtlas>();
        flat = ContentCatalogue::Shared().Load("balls", AssetType::Atlas)->Result<SpriteAtlas>();
        ASSERT_TRUE(surfaces && flat);
        renderer = std::make_unique<OffscreenRenderer>(640, 320);
        frame = std::make_unique<MediaFrame>(app, *renderer);
        frame->present = false;
        frame->clearColor = {0.18f, 0.56f, 0.3f, 1};
        camera.position = {0, 0, -10};
        camera.orthographicSize = 1.6f;
        camera.SetViewport(640, 320);
        Camera::SetMain(&camera);
    }
    void TearDown() override {
        Camera::SetMain(nullptr);
        frame.reset();
    }
    GameObject* Ball(int id, Vector3 at, float scale, bool surface) {
        GameObject* go = GameObject::Create("ball " + std::to_string(id));
        go->GetTransform()->SetPosition(at);
        go->GetTransform()->SetLocalScale({scale, scale, scale});
        if (surface) {
            auto* s = go->AddComponent<match::BallSurfaceRenderer>();
            s->surface = surfaces->GetSprite("ball_surface_" + std::to_string(id));
        } else {
            auto* s = go->AddComponent<SpriteRenderer>();
            s->sprite = flat->GetSprite("ball_" + std::to_string(id));
        }
        return go;
    }
    uint32_t PixelAt(const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y) * 640 + x]; }

    ManualClock clock;
    Application app{&clock};
    std::unique_ptr<OffscreenRenderer> renderer;
    std::unique_ptr<MediaFrame> frame;
    Camera camera;
    std::shared_ptr<SpriteAtlas> surfaces, flat;
};

} // namespace

TEST_F(BallSurfaceTest, UnturnedItLooksLikeTheFlatBallPicture) {
    // Each ball twice, the flat sprite above and the sphere below, 64 px across (0.64 world units).
    for (int id = 0; id < 16; ++id) {
        const float x = -2.8f + 0.37f * id;
        Ball(id, {x, 0.5f, 0}, 0.32f, false);
        Ball(id, {x, -0.5f, 0}, 0.32f, true);
    }
    app.Step(1.0 / 60);
    renderer->SavePng((std::filesystem::temp_directory_path() / "ball_surfaces_unturned.png").string());
    std::vector<uint32_t> px;
    ASSERT_TRUE(renderer->ReadPixels(px));
    // Compare the two pictures pixel by pixel inside the ball's disc, away from the rim.
    for (int id = 0; id < 16; ++id) {
        const Vector3 top = Vector3{-2.8f + 0.37f * id, 0.5f, 0};
        const gfx::Vec2 a = camera.WorldToScreen({top.x, top.y, 0});
        const gfx::Vec2 b = camera.WorldToScreen({top.x, -0.5f, 0});
        int differing = 0, inside = 0;
        const float rpx = 0.16f * camera.PixelsPerUnit();
        for (int dy = -20; dy <= 20; ++dy) {
            for (int dx = -20; dx <= 20; ++dx) {
                if (dx * dx + dy * dy > (rpx - 3) * (rpx - 3)) {
                    continue;
                }
                ++inside;
                const uint32_t p = PixelAt(px, static_cast<int>(a.x) + dx, 320 - static_cast<int>(a.y) + dy);
                const uint32_t q = PixelAt(px, static_cast<int>(b.x) + dx, 320 - static_cast<int>(b.y) + dy);
                int delta = 0;
                for (int c = 0; c < 24; c += 8) {
                    delta = std::max(delta, std::abs(static_cast<int>((p >> c) & 0xff) - static_cast<int>((q >> c) & 0xff)));
                }
                differing += delta > 96;
            }
        }
        EXPECT_LT(differing, inside / 12) << "ball " << id;
    }
}

TEST_F(BallSurfaceTest, RollingAQuarterTurnCarriesTheNumberToTheRim) {
    // Ball 9 (yellow stripe), 160 px across. Rolling towards +x turns it about -y (the table's rolling axis for
    // a ball moving along +x is (0, -v / r, 0)); the number disc that faced the camera rolls to the right rim.
    GameObject* ball = Ball(9, {0, 0, 0}, 1.0f, true);
    camera.orthographicSize = 1.0f;
    auto* surface = ball->GetComponent<match::BallSurfaceRenderer>();
    auto colourAt = [&](float fx, float fy) {
        app.Step(1.0 / 60);
        std::vector<uint32_t> px;
        EXPECT_TRUE(renderer->ReadPixels(px));
        const float rpx = 0.5f * camera.PixelsPerUnit();
        const gfx::Vec2 c = camera.WorldToScreen({0, 0, 0});
        const uint32_t p = PixelAt(px, static_cast<int>(c.x + fx * rpx), static_cast<int>(320 - (c.y + fy * rpx)));
        return Color{(p & 0xff) / 255.f, ((p >> 8) & 0xff) / 255.f, ((p >> 16) & 0xff) / 255.f, 1};
    };
    auto isYellow = [](Color c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.3f; };
    auto isIvory = [](Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.8f; };
    EXPECT_TRUE(isIvory(colourAt(0.38f, 0)));   // the number disc beside its digit
    EXPECT_TRUE(isYellow(colourAt(0.8f, 0)));   // the band at the side
    ball->GetTransform()->Rotate({0, -90, 0}, Space::World);
    EXPECT_TRUE(isYellow(colourAt(0, 0)));      // the band, where the ball's left side came round
    EXPECT_TRUE(isIvory(colourAt(0.93f, 0)));   // the disc at the right rim
    EXPECT_TRUE(isIvory(colourAt(0, 0.85f)));   // the poles stay ivory
    const int renders = surface->Renders();
    app.Step(1.0 / 60);
    EXPECT_EQ(surface->Renders(), renders); // nothing changed: the picture is kept
    renderer->SavePng((std::filesystem::temp_directory_path() / "ball_surface_rolled.png").string());
}
