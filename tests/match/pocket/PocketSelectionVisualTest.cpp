// The pocket call's markers: waiting (amber pulse and rings, one marker after the other), a call (green pop and a
// burst, the others dimmed and shrunk), a call taken back, the end of the call phase, and markers that are missing.
#include "tests/match/support/MatchTestEnv.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/WorldRenderers.h"
#include "match/modes/Baseline.h"
#include "match/pocket/PocketSelectionVisualController.h"
#include "match/pocket/PocketSelectionVisualSettings.h"
#include "sim/game/PoolGameManager.h"

#include <gtest/gtest.h>

namespace match::testing {
namespace {

using Controller = PocketSelectionVisualController;

class PocketSelectionVisualTest : public MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        auto baseline = LoadBaseline("test");
        ASSERT_TRUE(baseline);
        table = std::make_unique<sim::PoolGameManager>("Online");
        ASSERT_TRUE(table->LoadMatchState(*baseline).Ok());
        model->gameManager = table.get();
        // Six called-pocket circles and a group of six pocket circles, sprites as the table has them.
        engine::GameObject* tableObject = engine::GameObject::Create("Table");
        group = engine::GameObject::Create("Pocket Circles", tableObject);
        for (int k = 0; k < 6; ++k) {
            const engine::Vector3 at{table->pocketPositions[k].X().Float(), table->pocketPositions[k].Y().Float(), 0};
            model->targetCircles.emplace_back(Marker("Called Pocket " + std::to_string(k), tableObject, at, 1.0f));
            Marker("Pocket " + std::to_string(k), group, at, k >= 4 ? 0.8f : 1.0f);
        }
        model->allDecelerationCircles = group;
        settings = std::make_shared<PocketSelectionVisualSettings>();
        auto burst = engine::ContentCatalogue::Shared().Load("fx_PocketCallBurst", engine::AssetType::Template);
        ASSERT_TRUE(burst && burst->Succeeded());
        settings->particleTemplate = {"fx_PocketCallBurst", burst->Result<engine::Template>()};
        engine::GameObject* go = engine::GameObject::Create("PocketSelectionVisualController");
        go->SetActive(false);
        controller = go->AddComponent<Controller>();
        controller->settings = settings;
        go->SetActive(true);
    }
    void TearDown() override {
        engine::Object::Destroy(controller->GetGameObject());
        Frame();
        model->gameManager = nullptr;
        table.reset();
        engine::ContentCatalogue::Shared().Close();
        MatchTestEnv::TearDown();
    }
    engine::GameObject* Marker(const std::string& name, engine::GameObject* parent, engine::Vector3 at, float scale) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->GetTransform()->SetLocalPosition(at);
        go->GetTransform()->SetLocalScale({scale, scale, 1});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->color = {0.9f, 0.9f, 0.9f, 1.0f}; // the marker's own look
        r->sortingOrder = 2;
        return go;
    }
    void OnTheEight(bool yes) { table->turnPlayer->colorType = yes ? sim::ColorType::Black : sim::ColorType::Solids; }
    const Controller::PocketData& P(size_t i) const { return controller->Pockets()[i]; }
    float ScaleOf(size_t i) const { return P(i).Transform->LocalScale().x; }
    engine::GameObject* Ring(size_t i) const {
        engine::Transform* t = P(i).Transform.Get();
        for (int c = 0; c < t->ChildCount(); ++c) {
            if (t->GetChild(c)->GetGameObject()->Name() == "PocketRipple") {
                return t->GetChild(c)->GetGameObject();
            }
        }
        return nullptr;
    }
    int Bursts() const {
        int n = 0;
        for (auto* t : engine::GameObject::FindObjectsOfType<engine::Transform>()) {
            n += t->GetGameObject()->Name() == "fx_PocketCallBurst" ? 1 : 0;
        }
        return n;
    }
    static void ExpectColor(engine::Color a, engine::Color b) {
        EXPECT_NEAR(a.r, b.r, 1e-4f);
        EXPECT_NEAR(a.g, b.g, 1e-4f);
        EXPECT_NEAR(a.b, b.b, 1e-4f);
        EXPECT_NEAR(a.a, b.a, 1e-4f);
    }

    std::unique_ptr<sim::PoolGameManager> table;
    engine::GameObject* group = nullptr;
    std::shared_ptr<PocketSelectionVisualSettings> settings;
    Controller* controller = nullptr;
};

TEST_F(PocketSelectionVisualTest, TwelveMarkersPulseAndRippleOneAfterTheOther) {
    Frame();
    EXPECT_FALSE(controller->IsActive());
    OnTheEight(true);
    Frame();
    ASSERT_TRUE(controller->IsActive());
    ASSERT_EQ(controller->Pockets().size(), 12u);
    EXPECT_TRUE(log.Contains("[PocketSelectionVisual] EnterDeclarePhase — 12 circles."));
    // Six called-pocket circles first, then the group's children.
    EXPECT_EQ(P(0).Transform->GetGameObject()->Name(), "Called Pocket 0");
    EXPECT_EQ(P(6).Transform->GetGameObject()->Name(), "Pocket 0");
    EXPECT_FLOAT_EQ(P(11).OriginalScale.x, 0.8f);
    for (size_t i = 0; i < 12; ++i) {
        ExpectColor(Controller::ColorOf(P(i)), settings->declareColor);
        ExpectColor(P(i).OriginalColor, {0.9f, 0.9f, 0.9f, 1.0f});
    }
    // The pulse: marker i waits 0.12 s x i, then grows to 1.15 x its own scale in 0.4 s.
    RunFor(0.4);
    EXPECT_NEAR(ScaleOf(0), 1.15f, 0.01f);
    EXPECT_FLOAT_EQ(ScaleOf(5), 1.0f); // still waiting (0.6 s)
    EXPECT_GT(ScaleOf(1), 1.05f);
    EXPECT_NEAR(ScaleOf(11), 0.8f, 1e-5f); // 0.8 at rest
    // Rings: marker i's first after 0.15 s x i; a ring disc the frame after it appears, fading as it grows.
    EXPECT_NE(Ring(0), nullptr);
    EXPECT_NE(Ring(2), nullptr);
    EXPECT_EQ(Ring(3), nullptr);
    auto* disc = Ring(0)->GetComponent<engine::DiscShape>();
    ASSERT_NE(disc, nullptr);
    EXPECT_FLOAT_EQ(disc->radius, 0.08f);
    EXPECT_FLOAT_EQ(disc->thickness, 0.02f);
    EXPECT_LT(disc->color.a, 0.6f);
    EXPECT_GT(Ring(0)->GetTransform()->LocalScale().x, 1.0f);
    // Each ring goes after 1.3 s; the next one of the marker comes 1.8 s after the last.
    engine::Ref<engine::GameObject> first = Ring(0);
    RunFor(1.0);
    EXPECT_FALSE(first);
    EXPECT_EQ(Ring(0), nullptr);
    RunFor(0.45);
    EXPECT_NE(Ring(0), nullptr);
}

TEST_F(PocketSelectionVisualTest, ACalledPocketTwoPopsTheThirdCircleAndDimsTheRest) {
    OnTheEight(true);
    Frame();
    RunFor(0.3);
    table->declaredPocket = 2;
    Frame();
    EXPECT_TRUE(controller->Confirmed());
    EXPECT_TRUE(log.Contains("[PocketSelectionVisual] Pocket 2 SELECTED — confirming."));
    EXPECT_EQ(Bursts(), 1);
    // Up to about 1.4 x in 0.12 s, then back.
    float peak = 0;
    for (int f = 0; f < 7; ++f) {
        Frame();
        peak = std::max(peak, ScaleOf(2));
    }
    EXPECT_NEAR(peak, 1.4f, 0.05f);
    RunFor(0.5);
    EXPECT_NEAR(ScaleOf(2), 1.0f, 0.02f);
    ExpectColor(Controller::ColorOf(P(2)), settings->selectedColor);
    for (size_t i : {0u, 1u, 3u, 6u, 8u, 11u}) {
        ExpectColor(Controller::ColorOf(P(i)), settings->dimmedColor);
        EXPECT_NEAR(ScaleOf(i), P(i).OriginalScale.x * 0.5f, 1e-4f);
    }
    // No more rings once a pocket is called.
    RunFor(2.0);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(Ring(i), nullptr) << i;
    }
    // The burst is gone after its 2 s.
    EXPECT_EQ(Bursts(), 0);
}

TEST_F(PocketSelectionVisualTest, ABurstKeptWithoutALifetimeAndCallsOutsideTheMarkersIgnored) {
    settings->particleAutoDestroyTime = 0;
    settings->popEnabled = false;
    settings->fadeOutNonSelected = false;
    OnTheEight(true);
    table->declaredPocket = 7; // called in the frame the phase begins: confirmed in that frame
    Frame();
    EXPECT_TRUE(controller->Confirmed());
    EXPECT_EQ(Bursts(), 1);
    EXPECT_FLOAT_EQ(ScaleOf(7), 1.0f); // no pop: its own scale at once
    RunFor(3.0);
    EXPECT_EQ(Bursts(), 1);
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.0f); // dimmed, not shrunk
    ExpectColor(Controller::ColorOf(P(0)), settings->dimmedColor);
    // A pocket number with no marker changes nothing.
    table->declaredPocket = -1;
    Frame();
    table->declaredPocket = 12;
    Frame();
    EXPECT_TRUE(controller->Confirmed());
    ExpectColor(Controller::ColorOf(P(0)), settings->declareColor);
}

TEST_F(PocketSelectionVisualTest, ACallTakenBackWaitsAgainAndTheEndRestoresEveryMarker) {
    OnTheEight(true);
    Frame();
    table->declaredPocket = 0;
    RunFor(0.5);
    // A new turn on the eight ball: the call is open again.
    table->declaredPocket = -1;
    Frame();
    EXPECT_FALSE(controller->Confirmed());
    ExpectColor(Controller::ColorOf(P(3)), settings->declareColor);
    EXPECT_FLOAT_EQ(ScaleOf(3), 1.0f); // back to its own scale before the pulse starts again
    RunFor(0.5);
    EXPECT_NE(Ring(0), nullptr);
    // The turn passes to a player not on the eight ball.
    OnTheEight(false);
    Frame();
    EXPECT_FALSE(controller->IsActive());
    EXPECT_TRUE(log.Contains("[PocketSelectionVisual] Declare phase ENDED — exiting."));
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(ScaleOf(i), P(i).OriginalScale.x) << i;
        ExpectColor(Controller::ColorOf(P(i)), {0.9f, 0.9f, 0.9f, 1.0f});
        EXPECT_EQ(Ring(i), nullptr) << i;
    }
    RunFor(1.0);
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.0f); // no tween left running
}

TEST_F(PocketSelectionVisualTest, EditedSettingsApplyAtOnce) {
    OnTheEight(true);
    Frame();
    settings->declareColor = {0, 0, 1, 1};
    settings->OnSettingsChanged.Raise();
    ExpectColor(Controller::ColorOf(P(4)), {0, 0, 1, 1});
    table->declaredPocket = 1;
    Frame();
    RunFor(0.5);
    settings->selectedColor = {1, 0, 1, 1};
    settings->OnSettingsChanged.Raise();
    RunFor(0.15);
    ExpectColor(Controller::ColorOf(P(1)), {1, 0, 1, 1});
}

TEST_F(PocketSelectionVisualTest, MissingMarkersAreWarnedAndSkipped) {
    model->targetCircles[1] = nullptr;
    settings->useDecelerationCirclesChildren = false;
    OnTheEight(true);
    Frame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[PocketSelectionVisual] circle[1] is NULL!"));
    ASSERT_EQ(controller->Pockets().size(), 6u);
    table->declaredPocket = 1; // the missing one: nothing to pop
    Frame();
    RunFor(0.5);
    ExpectColor(Controller::ColorOf(P(0)), settings->dimmedColor);
    // No markers at all.
    OnTheEight(false);
    Frame();
    model->targetCircles.clear();
    OnTheEight(true);
    Frame();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "[PocketSelectionVisual] CachePockets — no pocket circles found!"));
    EXPECT_TRUE(controller->Pockets().empty());
    // Disabled: every marker as it was.
    controller->GetGameObject()->SetActive(false);
    EXPECT_FALSE(controller->IsActive());
}

} // namespace
} // namespace match::testing
