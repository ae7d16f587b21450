/*
 * Builds the change-name popup scene, advancing it through the fixture's Frame, and compares the
 * rendered picture with a stored PNG.
 */
#include "GoldenImage.h"
#include "tests/foundation/ui/PopupScene.h"

using namespace pagetest;

TEST_F(PopupGoldenTest, TheChangeNamePopupOverTheDimmedLobbyMatchesTheGolden) {
    BuildPopupScene(GoldenPopup::GetName, [this](double dt) { Frame(dt); });
    enginetest::ExpectMatchesGolden(
        *renderer, POOL_SOURCE_DIR "/tests/foundation/getnamepopup/golden/change_name_popup.png", 8, 40);
}
