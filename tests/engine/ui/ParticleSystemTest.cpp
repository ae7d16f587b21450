// World particles of a fast emitter: the particles of one step fill the path it moved in that step, and an emitter
// hidden and shown somewhere else starts its trail afresh.
#include "engine/ui/ParticleSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/WorldRenderers.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Whether the pixel at a world x on the middle row is lit (100 px per unit, x 0 at the screen's centre).
bool LitAt(Renderer& r, float worldX) {
    std::vector<uint32_t> px;
    EXPECT_TRUE(r.ReadPixels(px));
    const int x = static_cast<int>(200 + worldX * 100);
    return (px[static_cast<size_t>(100) * r.Width() + x] & 0xFF) > 128;
}

TEST(ParticleSystemTest, AFastStepIsFilledAlongItsPathAndAHiddenTrailDoesNotStreak) {
    ASSERT_TRUE(SdlSystem::InitVideo());
    ManualClock clock;
    Application app{&clock};
    OffscreenRenderer screen(400, 200);
    MediaFrame frame(app, screen);
    frame.present = false;
    Camera camera;
    camera.position = {0, 0, -10};
    camera.orthographicSize = 1;
    Camera::SetMain(&camera);

    GameObject* ball = GameObject::Create("Ball");
    ball->SetActive(false);
    auto* ps = ball->AddComponent<ParticleSystem>();
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->startSpeed = 0;
    ps->startSize = 0.1f;
    ps->startLifetime = 10;
    ps->rateOverTime = 600; // 10 particles a step of 1/60 s
    ball->AddComponent<ParticleRenderer>();
    ball->GetTransform()->SetPosition({-1.5f, 0, 0});
    ball->SetActive(true);
    app.Step(1.0 / 60);

    // One step across a whole unit: the ten particles of the step lie every 0.1 along it.
    ball->GetTransform()->SetPosition({-0.5f, 0, 0});
    app.Step(1.0 / 60);
    frame.DrawFrame();
    for (float x : {-1.5f, -1.2f, -1.0f, -0.75f, -0.5f}) {
        EXPECT_TRUE(LitAt(screen, x)) << x;
    }
    EXPECT_FALSE(LitAt(screen, 0.2f));

    // Hidden, moved far away and shown: nothing is drawn between.
    ball->SetActive(false);
    ball->GetTransform()->SetPosition({1.5f, 0, 0});
    ball->SetActive(true);
    app.Step(1.0 / 60);
    frame.DrawFrame();
    EXPECT_TRUE(LitAt(screen, 1.5f));
    for (float x : {0.2f, 0.6f, 1.0f}) {
        EXPECT_FALSE(LitAt(screen, x)) << x;
    }
    Camera::SetMain(nullptr);
}

} // namespace
