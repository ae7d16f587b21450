// The table as a player sees it, offscreen at 1280 x 720, against golden pictures: aiming at a cut with the ghost
// ball and the trajectory, the table in the middle of the break, and the ball-in-hand cursor.

#include "tests/match/screens/TableMoments.h"

#include <algorithm>

using namespace match;

namespace {

class TableScreensTest : public match::testing::TableTestEnv {
protected:
    void Check(const char* name) {
        enginetest::ExpectWithinGolden(match::testing::DrawAgainstGolden(*this, name), 300);
    }
};

} // namespace

TEST_F(TableScreensTest, AimingAtACut) {
    match::testing::AimingAtACut(*this);
    Check("aiming_cut");
}

TEST_F(TableScreensTest, TheBreak) {
    match::testing::TheBreak(*this);
    ASSERT_TRUE(Table().onShot);
    Check("break");
}

TEST_F(TableScreensTest, BallInHandCursor) {
    match::testing::BallInHand(*this);
    Check("ball_in_hand");
}

TEST_F(TableScreensTest, AToastShowsOnOneLineOfADarkPanelDrawnOverTheBalls) {
    // Ball 3 lies where the panel's left part covers it, away from the text in its middle.
    Play(Layout({{0, {-0.5f, -0.3f}}, {3, {-0.9f, 0.46f}}}));
    const std::string texts[] = {"خطا! توپ دست حریف", "پاکت توپ 8 را مشخص کنید!", "توپ 8 را در پاکت مشخص شده بندازید",
                                 "باختی! توپ 8 حریف با خطا افتاد"};
    for (const std::string& text : texts) {
        model->toastText->SetText(text);
        EXPECT_EQ(model->toastText->Layout().visualLines.size(), 1u) << text;
    }
    view->ShowToast(texts[0]);
    for (int i = 0; i < 5 && !model->toastObject->ActiveSelf(); ++i) {
        TableFrame();
    }
    ASSERT_TRUE(model->toastObject->ActiveSelf());
    frame->DrawFrame();
    std::vector<uint32_t> rgba;
    ASSERT_TRUE(screen->ReadPixels(rgba));
    const auto luminance = [&](int x, int yUp) {
        const uint32_t p = rgba[static_cast<size_t>((720 - 1 - yUp) * 1280 + x)];
        return 0.299 * (p & 255) + 0.587 * ((p >> 8) & 255) + 0.114 * ((p >> 16) & 255); // bytes R, G, B, A
    };
    const engine::Vector2 ball = ToScreen({-0.9f, 0.46f});
    EXPECT_LT(luminance(static_cast<int>(ball.x), static_cast<int>(ball.y)), 60.0) << "the ball shows through";
    // The text is bright on it.
    const int top = 360 + static_cast<int>(PoolGameplayScene::ToastOffsetY + PoolGameplayScene::ToastSize.y / 2);
    const int bottom = top - static_cast<int>(PoolGameplayScene::ToastSize.y);
    double brightest = 0;
    for (int y = bottom + 4; y < top - 4; ++y) {
        for (int x = 560; x < 720; ++x) {
            brightest = std::max(brightest, luminance(x, y));
        }
    }
    EXPECT_GT(brightest, 180.0);
}
