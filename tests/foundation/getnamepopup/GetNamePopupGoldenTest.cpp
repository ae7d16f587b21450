#include "GoldenImage.h"
#include "tests/foundation/ui/PopupScene.h"

using namespace pagetest;

TEST_F(PopupGoldenTest, TheChangeNamePopupOverTheDimmedLobbyMatchesTheGolden) {
    BuildPopupScene(GoldenPopup::GetName, [this](double dt) { Frame(dt); });
    const auto diff = enginetest::CompareWithGolden(
        *renderer, POOL_SOURCE_DIR "/tests/foundation/getnamepopup/golden/change_name_popup.png", 8, 40);
    ASSERT_TRUE(diff.sameSize) << diff.message;
    EXPECT_LE(diff.pixelsOver, 40) << diff.message << " max delta " << diff.maxChannelDelta;
}
