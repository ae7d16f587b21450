// The ideal-shot hint on the real table, offscreen at 1280 x 720: step one's straight shot lined up (green) and
// the kick's rail path not yet lined up (blue).

#include "tests/match/support/TableTestEnv.h"

#include "GoldenImage.h"

#include "engine/core/Transform.h"
#include "engine/ui/WorldRenderers.h"
#include "hud/tutorialhints/TutorialTrajectoryHintController.h"
#include "match/layouts/MatchRootBuilder.h"

#include <cstdlib>
#include <string>

namespace {

class TrajectoryHintScreenTest : public match::testing::TableTestEnv {
protected:
    // The tutorial step's own balls on the table, the hint drawn for `aim` (none: along its ideal line).
    void Show(hud::TutorialStep step, const engine::Vector2* aim) {
        const auto layout = match::MatchRootBuilder::GetTutorialState(step);
        std::vector<std::pair<int, std::pair<float, float>>> balls;
        for (size_t i = 0; i < layout.ids.size(); ++i) {
            balls.push_back({layout.ids[i], {static_cast<float>(layout.xs[i]) / 4294967296.0f,
                                             static_cast<float>(layout.ys[i]) / 4294967296.0f}});
        }
        Play(Layout(balls));
        for (int i = 0; i < 30; ++i) {
            TableFrame();
        }
        hint = std::make_unique<hud::TutorialTrajectoryHintController>(model->GetTransform(), nullptr);
        hint->Update(step, Table(), {1, 0});
        const engine::Vector2 ideal{hint->CueLine()->end.x - CueBall().x, hint->CueLine()->end.y - CueBall().y};
        State().AimDirection = aim ? *aim : ideal.Normalized(); // the table's own aid agrees with the hint
        view->VisualizeAim();
        hint->Update(step, Table(), State().AimDirection);
    }
    void Check(const std::string& name) {
        model->uiCanvas->SetActive(false);
        frame->DrawFrame();
        if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) {
            screen->SavePng(std::string(dir) + "/" + name + ".png");
        }
        enginetest::ExpectMatchesGolden(*screen, POOL_SOURCE_DIR "/tests/hud/tutorialhints/golden/" + name + ".png", 10,
                                        300);
    }
    std::unique_ptr<hud::TutorialTrajectoryHintController> hint;
};

TEST_F(TrajectoryHintScreenTest, StepOneLinedUpIsGreen) {
    Show(hud::TutorialStep::Shot1_Straight, nullptr);
    ASSERT_TRUE(hint->Matched());
    Check("trajectory_step1_matched");
}

TEST_F(TrajectoryHintScreenTest, TheKickOffItsLineIsBlue) {
    const engine::Vector2 off{0, 1};
    Show(hud::TutorialStep::Pro_Shot7_Kick, &off);
    ASSERT_FALSE(hint->Matched());
    Check("trajectory_kick_unmatched");
}

} // namespace
