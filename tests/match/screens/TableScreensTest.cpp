// The table as a player sees it, offscreen at 1280 x 720, against golden pictures: aiming at a cut with the ghost
// ball and the trajectory, the table in the middle of the break, and the ball-in-hand cursor.

#include "tests/match/support/TableTestEnv.h"

#include "GoldenImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

#include <cstdlib>

using namespace match;
using engine::Vector2;

namespace {

class TableScreensTest : public match::testing::TableTestEnv {
protected:
    void Check(const char* name) {
        // The pictures are of the table: the match HUD's canvas (its own work, still changing) is left out.
        model->uiCanvas->SetActive(false);
        frame->DrawFrame();
        if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) {
            screen->SavePng(std::string(dir) + "/" + name + ".png");
        }
        const auto diff = enginetest::CompareWithGolden(
            *screen, std::string(POOL_SOURCE_DIR "/tests/match/screens/golden/") + name + ".png", 10, 300);
        ASSERT_TRUE(diff.sameSize) << diff.message;
        EXPECT_LE(diff.pixelsOver, 300) << diff.message << " max delta " << diff.maxChannelDelta;
    }
};

} // namespace

TEST_F(TableScreensTest, AimingAtACut) {
    Play(Layout({{0, {-0.55f, -0.12f}}, {5, {0.35f, 0.08f}}, {8, {0.1f, -0.25f}}, {12, {-0.2f, 0.38f}},
                 {3, {0.9f, -0.35f}}, {14, {1.0f, 0.45f}}}));
    // A cut of about twenty degrees on the five into the top right pocket.
    const Vector2 five{0.35f, 0.08f};
    const Vector2 ghost = five - (Vector2{1.315f, 0.68f} - five).Normalized() * 0.074f;
    State().AimDirection = (ghost - CueBall()).Normalized();
    State().Spin = {0.25f, 0.35f};
    Spin().SetSpin(0.25f, 0.35f);
    for (int i = 0; i < 90; ++i) {
        TableFrame();
    }
    view->VisualizeAim();
    Check("aiming_cut");
}

TEST_F(TableScreensTest, TheBreak) {
    MatchRootPtr root = MatchRootBuilder::DeepClone(&*baseline);
    root->nowPlaying = (*root->players)[0].index;
    Play(root);
    State().AimDirection = {1, 0.004f};
    // Struck as a player does: a pull on the power bar and its release.
    In().HandleFingerDown({-1.7f, 0.1f});
    In().HandleFingerMove({-1.7f, -0.85f});
    In().HandleFingerUp({-1.7f, -0.85f});
    for (int i = 0; i < 21; ++i) {
        TableFrame();
    }
    ASSERT_TRUE(Table().onShot);
    Check("break");
}

TEST_F(TableScreensTest, BallInHandCursor) {
    MatchRootPtr root = Layout({{0, {-0.3f, 0.15f}}, {2, {0.4f, 0.2f}}, {9, {0.6f, -0.3f}}, {11, {-0.8f, -0.4f}}}, true);
    root->state->shotNumber = 4;
    root->state->pocketedBalls = std::vector<int>{};
    Play(root);
    view->ShowBallInHandCursor(false);
    for (int i = 0; i < 10; ++i) {
        TableFrame();
    }
    view->ShowBallInHandCursor(false);
    Check("ball_in_hand");
}
