#pragma once
// The table scene over the stand-in root view, on the shipped content and an offscreen screen of 1280 x 720.

#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/TableRig.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/MediaFrame.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "sim/table/PoolConstants.h"

#include <memory>
#include <utility>
#include <vector>

namespace match::testing {

class TableTestEnv : public MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        screen = std::make_unique<engine::OffscreenRenderer>(1280, 720);
        frame = std::make_unique<engine::MediaFrame>(app, *screen);
        frame->present = false;
        frame->clearColor = {0.1f, 0.11f, 0.14f, 1};
        engine::Input::SetScreenSize(1280, 720);
        camera.SetViewport(1280, 720);
        camera.position = {0, 0, -10};
        engine::Camera::SetMain(&camera);
        baseline = LoadBaseline("Training");
        ASSERT_TRUE(baseline);
        rig = std::make_unique<TableRig>(model, &camera);
        Kavo::EventManager::Simulation::Clear();
    }
    void TearDown() override {
        rig.reset();
        engine::Camera::SetMain(nullptr);
        frame.reset();
        engine::Input::Reset();
        MatchTestEnv::TearDown();
    }
    // A match on the training table with these balls (the cue ball first) and the local player to play.
    MatchRootPtr Layout(const std::vector<std::pair<int, std::pair<float, float>>>& balls, bool ballInHand = false) {
        MatchRootPtr root = MatchRootBuilder::BuildTrainingLayout(*baseline);
        auto& s = *root->state;
        std::vector<int> ids;
        std::vector<int64_t> xs, ys;
        for (const auto& [id, at] : balls) {
            ids.push_back(id);
            xs.push_back(MatchRootBuilder::F64Raw(at.first));
            ys.push_back(MatchRootBuilder::F64Raw(at.second));
        }
        s.onTableBalls = ids;
        s.ballPositionsX = xs;
        s.ballPositionsY = ys;
        s.pocketedBalls = std::vector<int>{};
        s.ballInHand = ballInHand;
        root->nowPlaying = (*root->players)[0].index;
        return root;
    }
    void Play(MatchRootPtr root) {
        rig->InitializeGame(std::move(root));
        TableFrame();
    }
    // One frame of the scene: the engine's, then the root view's order.
    void TableFrame(double dt = 1.0 / 60.0) {
        Frame(dt);
        rig->Frame();
    }
    // Table units to screen pixels (origin bottom-left).
    engine::Vector2 ToScreen(engine::Vector2 world) {
        const engine::gfx::Vec2 s = camera.WorldToScreen({world.x, world.y, 0});
        return {s.x, s.y};
    }
    engine::Vector2 CueBall() const {
        const sim::PoolBall* c = rig->gameManager->cueBall;
        return {c->Position.X().Float(), c->Position.Y().Float()};
    }

    std::unique_ptr<engine::OffscreenRenderer> screen;
    std::unique_ptr<engine::MediaFrame> frame;
    engine::Camera camera;
    std::optional<GameSockets::MatchRoot> baseline;
    std::unique_ptr<TableRig> rig;
};

} // namespace match::testing
