/*
 * Draws the yes/no popup scene frame by frame through the fixture and compares its renderer with
 * the stored golden.
 */
#include "GoldenImage.h"
#include "tests/foundation/ui/PopupScene.h"

using namespace pagetest;

TEST_F(PopupGoldenTest, AYesNoPopupOverTheDimmedLobbyMatchesTheGolden) {
    BuildPopupScene(GoldenPopup::YesNo, [this](double dt) { Frame(dt); });
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/foundation/yesnopopup/golden/yesno_popup.png", 8,
                                    40);
}
