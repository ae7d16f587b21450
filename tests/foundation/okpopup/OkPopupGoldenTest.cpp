#include "GoldenImage.h"
#include "tests/foundation/ui/PopupScene.h"

using namespace pagetest;

TEST_F(PopupGoldenTest, AnOkPopupOverTheDimmedLobbyMatchesTheGolden) {
    BuildPopupScene(GoldenPopup::Ok, [this](double dt) { Frame(dt); });
    const auto diff = enginetest::CompareWithGolden(*renderer, POOL_SOURCE_DIR "/tests/foundation/okpopup/golden/ok_popup.png", 8, 40);
    ASSERT_TRUE(diff.sameSize) << diff.message;
    EXPECT_LE(diff.pixelsOver, 40) << diff.message << " max delta " << diff.maxChannelDelta;
}
