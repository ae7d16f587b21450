/*
 * Builds the Ok popup scene, stepping frames through the fixture, and compares the rendered result
 * with a stored image.
 */
#include "GoldenImage.h"
#include "tests/foundation/ui/PopupScene.h"

using namespace pagetest;

TEST_F(PopupGoldenTest, AnOkPopupOverTheDimmedLobbyMatchesTheGolden) {
    BuildPopupScene(GoldenPopup::Ok, [this](double dt) { Frame(dt); });
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/foundation/okpopup/golden/ok_popup.png", 8, 40);
}
