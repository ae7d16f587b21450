// The completion popup from its page template, drawn offscreen once its reveal has finished.
#include "GoldenImage.h"
#include "PageFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "hud/tutorialcompletion/TutorialCompletionPopup.h"

using namespace pagetest;

namespace {

// Shows the completion popup as a dialog on the overlay, fills it with five basic results and four
// names of locked pro shots, lets the reveal finish and compares the frame with a stored picture.
// The helper derives each row's name and medal from its number, attempts and skip flag, so the
// sample data agrees with the scoring code.
hud::TutorialShotResult Row(int n, int attempts, bool skipped = false) {
    return {n, hud::TutorialShotNames::GetDisplayName(static_cast<hud::TutorialStep>(n)), attempts, skipped,
            hud::TutorialShotResult::CalculateMedal(attempts, skipped)};
}

class CompletionGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        hud::RegisterTutorialCompletionComponents();
    }
};

TEST_F(CompletionGoldenTest, TheBasicPopupAfterItsRevealMatchesTheGolden) {
    Zolt::UI::Controller::UIController::uiFactory();
    engine::ContentCatalogue::Shared().Instantiate("UIOverlay");
    Frame();
    engine::GameObject* page = engine::ContentCatalogue::Shared().Instantiate("TutorialCompletionPopup");
    ASSERT_NE(page, nullptr);
    auto* popup = page->GetComponent<hud::TutorialCompletionPopup>();
    ASSERT_NE(popup, nullptr);
    Zolt::UI::Controller::UIController::ShowDialog(popup, Zolt::UI::Controller::UIShowType::STACK);
    popup->Configure({Row(1, 1), Row(2, 2), Row(3, 3), Row(4, 0, true), Row(5, 1)},
                     {"ضربه بانک", "ضربه کیک", "ضربه کیس", "ضربه کاروم"}, {}, false, nullptr);
    // The reveal of five medals takes a little over a second, so by now it has ended. The button
    // check confirms this before the picture is compared.
    Run(2.5);
    EXPECT_TRUE(popup->primaryButton->Interactable());
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/hud/tutorialcompletion/golden/basic_popup.png",
                                    8, 40);
}

} // namespace
