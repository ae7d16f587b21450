// The tutorial HUD of step one from its template with the finger hints over it, drawn offscreen: the drag finger
// on the table with the mouse beside it.
#include "GoldenImage.h"
#include "PageFixture.h"

#include "tests/foundation/TempFolder.h"

#include "engine/core/Prefs.h"
#include "hud/match/TutorialHUDManager.h"
#include "match/tutorial/TutorialModeService.h"
#include "hud/tutorialhints/FingerHintCoordinator.h"
#include "hud/tutorialhints/FingerHintsView.h"
#include "match/view/InputState.h"

using namespace pagetest;

namespace {

class FingerHintGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        hud::RegisterTutorialHUDComponents();
    }
    foundation::testing::TempFolder data;
};

TEST_F(FingerHintGoldenTest, StepOneShowsTheDragFingerMatchingTheGolden) {
    hud::TutorialModeService service(nullptr, GameSockets::MatchRoot{});
    engine::GameObject* root = engine::ContentCatalogue::Shared().Instantiate("TutorialHUD");
    ASSERT_NE(root, nullptr);
    auto* hud = root->GetComponent<hud::TutorialHUDManager>();
    ASSERT_NE(hud, nullptr);
    hud->Initialize(service);
    match::InputState input;
    hud::FingerHintCoordinator* fingers = hud::CreateFingerHints(root);
    ASSERT_NE(fingers->Settings(), nullptr) << "the shipped sequences";
    fingers->Initialize(&service, &input, nullptr);
    Run(0.5); // the stroke's press, part way up
    ASSERT_EQ(fingers->fingerHint->ActiveGesture(), hud::FingerGestureHint::GestureType::TableDragUp);
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/hud/tutorialhints/golden/fingers_step1.png", 8,
                                    40);
}

} // namespace
