#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/core/Layers.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/WorldRenderers.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Bright pixels in a column band of the screen.
int BrightIn(Renderer& r, int x0, int x1) {
    std::vector<uint32_t> px;
    EXPECT_TRUE(r.ReadPixels(px));
    int n = 0;
    for (int y = 0; y < r.Height(); ++y) {
        for (int x = x0; x < x1; ++x) {
            n += (px[static_cast<size_t>(y) * r.Width() + x] & 0xFF) > 128;
        }
    }
    return n;
}

// A trail: world-space particles left behind by a moving emitter, drawn through the camera, fading as they age.
TEST(ParticleWorldTest, AMovingEmitterLeavesItsParticlesBehindInTheWorld) {
    ASSERT_TRUE(SdlSystem::InitVideo());
    ManualClock clock;
    Application app{&clock};
    OffscreenRenderer screen(400, 200);
    MediaFrame frame(app, screen);
    frame.present = false;
    Camera camera;
    camera.position = {0, 0, -10};
    camera.orthographicSize = 1; // 2 x 4 world units on screen, 100 pixels per unit
    Camera::SetMain(&camera);

    GameObject* ball = GameObject::Create("Ball");
    ball->SetActive(false);
    auto* ps = ball->AddComponent<ParticleSystem>();
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->startSpeed = 0;
    ps->startSize = 0.1f;
    ps->startLifetime = 1.5f;
    ps->rateOverTime = 60;
    ps->endAlphaFactor = 0;
    ball->AddComponent<ParticleRenderer>();
    ball->GetTransform()->SetPosition({-1.5f, 0, 0});
    ball->SetActive(true);

    // The ball runs from the left to the right of the screen in a second.
    for (int i = 0; i < 30; ++i) {
        app.Step(1.0 / 30);
        ball->GetTransform()->Translate({0.1f, 0, 0}, Space::World);
    }
    frame.DrawFrame();
    EXPECT_GT(BrightIn(screen, 60, 120), 0) << "particles stay where the ball was";
    EXPECT_GT(BrightIn(screen, 320, 360), 0) << "and are made where it is";

    // A local-space system takes its particles along: nothing is left at the start.
    ps->simulationSpace = ParticleSystem::SimulationSpace::Local;
    ps->Stop(true, true);
    ps->Play();
    ball->GetTransform()->SetPosition({-1.5f, 0, 0});
    for (int i = 0; i < 30; ++i) {
        app.Step(1.0 / 30);
        ball->GetTransform()->Translate({0.1f, 0, 0}, Space::World);
    }
    frame.DrawFrame();
    EXPECT_EQ(BrightIn(screen, 40, 120), 0);
    Camera::SetMain(nullptr);
}

// A render texture's camera draws only the layers of its mask, into the texture, fresh each frame.
TEST(ParticleWorldTest, ARenderTextureDrawsOnlyTheLayersOfItsCameraIntoItsTexture) {
    ASSERT_TRUE(SdlSystem::InitVideo());
    const int fx = LayerMask::NameToLayer("TransparentFX");
    GameObject* glow = GameObject::Create("Glow");
    glow->AddComponent<DiscShape>()->radius = 0.5f;
    glow->SetLayer(fx);
    glow->GetTransform()->SetPosition({100, 0, 0});
    GameObject* plain = GameObject::Create("Plain");
    plain->AddComponent<DiscShape>()->radius = 0.5f;
    plain->GetTransform()->SetPosition({100, 0.8f, 0});

    RenderTexture target(64, 64, "RT_Test");
    ASSERT_TRUE(target.Ok());
    target.camera.position = {100, 0, -10};
    target.camera.orthographicSize = 1; // 32 pixels per unit
    auto render = [&](uint32_t mask) {
        target.camera.cullingMask = mask;
        const uint64_t before = target.GetTexture()->Version();
        EXPECT_TRUE(target.Render([](Renderer& r, Camera& cam) {
            RenderQueue queue;
            WorldRenderers::Submit(queue, r, cam);
            queue.Flush(r);
        }));
        EXPECT_NE(target.GetTexture()->Version(), before) << "shown again after each frame";
    };
    const auto alphaAt = [&](int x, int y) { return target.GetTexture()->PixelAt(x, y) >> 24; };
    render(1u << fx);
    EXPECT_EQ(alphaAt(32, 32), 255u) << "the glow, at the camera's centre";
    EXPECT_EQ(alphaAt(32, 8), 0u) << "the plain disc above it is on another layer";
    EXPECT_EQ(alphaAt(2, 62), 0u) << "cleared to transparent";
    render(LayerMask::GetMask({"Default"}));
    EXPECT_EQ(alphaAt(32, 8), 255u);
    EXPECT_EQ(alphaAt(32, 40), 0u) << "the last frame's glow is gone";
    Object::Destroy(glow);
    Object::Destroy(plain);
}

} // namespace
