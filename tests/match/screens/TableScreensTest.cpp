// The table as a player sees it, offscreen at 1280 x 720, against golden pictures: aiming at a cut with the ghost
// ball and the trajectory, the table in the middle of the break, and the ball-in-hand cursor.

#include "tests/match/screens/TableMoments.h"

using namespace match;

namespace {

class TableScreensTest : public match::testing::TableTestEnv {
protected:
    void Check(const char* name) {
        const auto diff = match::testing::DrawAgainstGolden(*this, name);
        ASSERT_TRUE(diff.sameSize) << diff.message;
        EXPECT_LE(diff.pixelsOver, 300) << diff.message << " max delta " << diff.maxChannelDelta;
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
