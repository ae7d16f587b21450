/*
 * Renders a popup over the dimmed lobby and compares the picture with a stored PNG.
 */
#include "GoldenImage.h"
#include "PageFixture.h"
#include "PopupScene.h"

using namespace pagetest;

namespace {

class PopupGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp runs. The size equals the lobby's reference resolution, so one
        // layout unit covers one pixel.
        width = 1280;
        height = 720;
        PageFixture::SetUp();
    }
};

} // namespace

TEST_F(PopupGoldenTest, AnOkPopupOverTheDimmedLobbyMatchesTheGolden) {
    BuildPopupScene(GoldenPopup::Ok, [this](double dt) { Frame(dt); });
    const auto diff = enginetest::CompareWithGolden(*renderer, POOL_SOURCE_DIR "/tests/foundation/ui/golden/ok_popup.png", 8, 40);
    // Counting differing pixels means nothing for pictures of different sizes, so a mismatch ends
    // the test here.
    ASSERT_TRUE(diff.sameSize) << diff.message;
    EXPECT_LE(diff.pixelsOver, 40) << diff.message << " max delta " << diff.maxChannelDelta;
}

TEST_F(PopupGoldenTest, AYesNoPopupOverTheDimmedLobbyMatchesTheGolden) {
    BuildPopupScene(GoldenPopup::YesNo, [this](double dt) { Frame(dt); });
    const auto diff =
        enginetest::CompareWithGolden(*renderer, POOL_SOURCE_DIR "/tests/foundation/ui/golden/yesno_popup.png", 8, 40);
    ASSERT_TRUE(diff.sameSize) << diff.message;
    EXPECT_LE(diff.pixelsOver, 40) << diff.message << " max delta " << diff.maxChannelDelta;
}
