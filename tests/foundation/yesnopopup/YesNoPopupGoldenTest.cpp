#include "GoldenImage.h"
#include "tests/foundation/ui/PopupScene.h"

using namespace pagetest;

TEST_F(PopupGoldenTest, AYesNoPopupOverTheDimmedLobbyMatchesTheGolden) {
    BuildPopupScene(GoldenPopup::YesNo, [this](double dt) { Frame(dt); });
    const auto diff =
        enginetest::CompareWithGolden(*renderer, POOL_SOURCE_DIR "/tests/foundation/yesnopopup/golden/yesno_popup.png", 8, 40);
    ASSERT_TRUE(diff.sameSize) << diff.message;
    EXPECT_LE(diff.pixelsOver, 40) << diff.message << " max delta " << diff.maxChannelDelta;
}
