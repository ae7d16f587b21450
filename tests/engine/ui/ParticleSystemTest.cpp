// Particles: world-space trails left behind a moving object, size and alpha over a particle's life, drawing
// through the camera (once, also under a canvas) and the template fields.
#include "UiFixture.h"

#include "engine/content/Template.h"
#include "engine/content/TemplateInstantiator.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/ParticleSystem.h"

#include <cmath>

namespace {

using engine::ParticleSystem;

class ParticleSystemTest : public enginetest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        camera.position = {0, 0, -10};
        camera.orthographicSize = 3; // 100 px per unit on the 800 x 600 screen
        engine::Camera::SetMain(&camera);
    }
    void TearDown() override {
        engine::Camera::SetMain(nullptr);
        UiFixture::TearDown();
    }
    // A system that emits `rate` a second, forever, with still particles (no speed, no gravity).
    ParticleSystem* Emitter(engine::GameObject* go, float rate, ParticleSystem::SimulationSpace space) {
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->startSpeed = 0;
        ps->startSize = 0.1f;
        ps->startLifetime = 10;
        ps->rateOverTime = rate;
        ps->duration = 100;
        ps->simulationSpace = space;
        go->SetActive(true);
        return ps;
    }
    uint32_t Pixel(int x, int y) {
        std::vector<uint32_t> px;
        EXPECT_TRUE(renderer->ReadPixels(px));
        return px[static_cast<size_t>(y) * renderer->Width() + x];
    }
    static int Red(uint32_t rgba) { return static_cast<int>(rgba & 0xFF); }

    engine::Camera camera;
};

TEST_F(ParticleSystemTest, WorldParticlesStayWhereTheyWereEmittedAndLocalOnesRideAlong) {
    engine::GameObject* trailObject = engine::GameObject::Create("Trail");
    engine::GameObject* localObject = engine::GameObject::Create("Local");
    ParticleSystem* trail = Emitter(trailObject, 60, ParticleSystem::SimulationSpace::World);
    ParticleSystem* local = Emitter(localObject, 60, ParticleSystem::SimulationSpace::Local);
    Frame(); // one particle each at the origin
    ASSERT_EQ(trail->ParticleCount(), 1);
    ASSERT_EQ(local->ParticleCount(), 1);
    trailObject->GetTransform()->SetPosition({1, 0, 0});
    localObject->GetTransform()->SetPosition({1, 0, 0});
    Frame();
    const auto left = trail->Particles();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_FLOAT_EQ(left[0].position.x, 0.0f); // left behind
    EXPECT_FLOAT_EQ(left[1].position.x, 1.0f); // emitted where the object is now
    for (const auto& p : local->Particles()) {
        EXPECT_FLOAT_EQ(p.position.x, 1.0f); // both moved with the object
    }
}

TEST_F(ParticleSystemTest, AFastStepIsFilledAlongItsPathAndAHiddenTrailDoesNotStreak) {
    engine::GameObject* go = engine::GameObject::Create("Trail");
    ParticleSystem* trail = Emitter(go, 240, ParticleSystem::SimulationSpace::World);
    Frame(); // 4 particles at the origin; the step ends there
    trail->Clear();
    go->GetTransform()->SetPosition({2, 0, 0});
    Frame(); // 4 particles along the 2 units just covered
    auto views = trail->Particles();
    ASSERT_EQ(views.size(), 4u);
    EXPECT_NEAR(views[0].position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(views[1].position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(views[3].position.x, 2.0f, 1e-5f);

    // Hidden, moved, shown: the next particles start where it now is.
    go->SetActive(false);
    go->GetTransform()->SetPosition({-2, 0, 0});
    go->SetActive(true);
    trail->Clear();
    Frame();
    for (const auto& p : trail->Particles()) {
        EXPECT_FLOAT_EQ(p.position.x, -2.0f);
    }
}

TEST_F(ParticleSystemTest, SizeAndAlphaGoLinearlyToTheirEndValues) {
    engine::GameObject* go = engine::GameObject::Create("Puff");
    go->GetTransform()->SetLocalScale({2, 2, 2});
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->startSize = 0.1f;
    ps->startLifetime = 1;
    ps->rateOverTime = 0;
    ps->bursts = {{0, 1}};
    ps->startColor = {1, 1, 1, 0.8f};
    ps->sizeAtEnd = 1.8f;
    ps->alphaAtEnd = 0;
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    go->SetActive(true);
    ps->Simulate(0.001f); // the burst, at age 0
    struct Case {
        float step, size, alpha;
    };
    // Sizes are the start size times the object's scale (2) times the life's factor.
    const Case cases[] = {{0.25f, 0.2f * 1.2f, 0.6f}, {0.25f, 0.2f * 1.4f, 0.4f}, {0.4f, 0.2f * 1.72f, 0.08f}};
    for (const Case& c : cases) {
        ps->Simulate(c.step);
        const auto views = ps->Particles();
        ASSERT_EQ(views.size(), 1u);
        EXPECT_NEAR(views[0].size, c.size, 1e-4f);
        EXPECT_NEAR(views[0].color.a, c.alpha, 1e-4f);
    }
    ps->Simulate(0.2f); // past its lifetime
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, WorldParticlesAreDrawnThroughTheCameraAndCanvasOnesOnlyByTheCanvas) {
    auto half = [this](engine::GameObject* go) {
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->startSpeed = 0;
        ps->startLifetime = 10;
        ps->rateOverTime = 0;
        ps->bursts = {{0, 1}};
        ps->startColor = {1, 0, 0, 0.5f};
        ps->simulationSpace = ParticleSystem::SimulationSpace::World;
        go->SetActive(true);
        return ps;
    };
    engine::GameObject* world = engine::GameObject::Create("World");
    world->GetTransform()->SetPosition({-1, 0, 0}); // screen (300, 300)
    half(world)->startSize = 0.4f;
    // Under the canvas: canvas units are pixels from the bottom-left.
    engine::GameObject* ui = Box("Ui", canvasObject, 600, 300, 10, 10);
    half(ui)->startSize = 40;
    Frame();
    Frame();
    // Half red over the black clear colour, drawn once each: about 128, not the 191 of twice.
    EXPECT_NEAR(Red(Pixel(300, 300)), 128, 6);
    EXPECT_NEAR(Red(Pixel(600, 300)), 128, 6);
    EXPECT_EQ(Red(Pixel(450, 300)), 0);
}

TEST_F(ParticleSystemTest, TheTemplateSetsTheTrailFields) {
    std::string error;
    auto templ = engine::Template::ParseText(R"({"name": "Trail", "components": [{"type": "Transform"},
        {"type": "ParticleSystem", "simulationSpace": "World", "sizeAtEnd": 1.8, "alphaAtEnd": 0, "sortingOrder": 3}]})",
                                             error);
    ASSERT_TRUE(templ) << error;
    engine::GameObject* go = engine::TemplateInstantiator::Instantiate(*templ, nullptr, error);
    ASSERT_NE(go, nullptr) << error;
    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->simulationSpace, ParticleSystem::SimulationSpace::World);
    EXPECT_FLOAT_EQ(ps->sizeAtEnd, 1.8f);
    EXPECT_FLOAT_EQ(ps->alphaAtEnd, 0.0f);
    EXPECT_EQ(ps->sortingOrder, 3);
    auto bad = engine::Template::ParseText(R"({"name": "T", "components": [{"type": "Transform"},
        {"type": "ParticleSystem", "simulationSpace": "Screen"}]})",
                                           error);
    ASSERT_TRUE(bad) << error;
    EXPECT_EQ(engine::TemplateInstantiator::Instantiate(*bad, nullptr, error), nullptr);
    EXPECT_NE(error.find("not one of Local, World"), std::string::npos) << error;
}

} // namespace
