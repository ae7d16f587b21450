// The spin control, the power bar and the table marks (pocket circles, ball-in-hand cursor).

#include "tests/match/support/TableTestEnv.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/WorldRenderers.h"
#include "match/table/TableScene.h"

using namespace match;
using engine::Vector2;

namespace {

// Checks the spin picker, power bar and table marks on the real match scene, with each test
// starting from a two-ball layout on the local player's turn. Tests call a controller directly or
// send finger events, then compare the input state with the positions and active flags of the
// model's objects. Where movement over time matters they run frames of a fixed length, so
// distances follow from the frame count. Some set turn, shot or pocket fields straight on the
// table to reach a state without playing a shot.
class TableControlsTest : public match::testing::TableTestEnv {
protected:
    // The scene must be open before Play, which uses its view. The cue ball at x = -0.5 is the
    // position the cursor test expects.
    void SetUp() override {
        TableTestEnv::SetUp();
        Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.4f, 0.2f}}}));
    }
    engine::Vector3 Local(const engine::Ref<engine::GameObject>& go) { return go->GetTransform()->LocalPosition(); }
};

} // namespace

TEST_F(TableControlsTest, SpinIsKeptInsideTheUnitDisc) {
    // The input has length 5, so it is scaled to (3/5, 4/5) and keeps its direction. The second
    // input, about 0.36 long, is already inside the disc and must come through exactly.
    Spin().SetSpin(3, 4);
    EXPECT_NEAR(State().Spin.x, 0.6f, 1e-6f);
    EXPECT_NEAR(State().Spin.y, 0.8f, 1e-6f);
    EXPECT_NEAR(Local(model->spinIndicator).x, 0.6f, 1e-6f);
    Spin().SetSpin(-0.3f, 0.2f);
    EXPECT_EQ(State().Spin, (Vector2{-0.3f, 0.2f}));
}

TEST_F(TableControlsTest, ThePickerTakesTouchesInsideItsDiscOnly) {
    const engine::Transform* spin = model->spinParent->GetTransform();
    const engine::Vector3 c = spin->Position();
    const float r = spin->LocalScale().x;
    // The picker's scale is its radius, so an offset of half a radius to the right and a quarter
    // down reads as (0.5, -0.25).
    Spin().SelectSpin({c.x + 0.5f * r, c.y - 0.25f * r});
    EXPECT_NEAR(State().Spin.x, 0.5f, 1e-5f);
    EXPECT_NEAR(State().Spin.y, -0.25f, 1e-5f);
    for (Vector2 p : {Vector2{c.x + 1.001f * r, c.y}, Vector2{c.x, c.y - 1.5f * r}}) { // the rim and beyond
        // A touch outside is ignored rather than pulled to the rim, so the spin from the first
        // touch must remain.
        Spin().SelectSpin(p);
        EXPECT_NEAR(State().Spin.x, 0.5f, 1e-5f);
        EXPECT_NEAR(State().Spin.y, -0.25f, 1e-5f);
    }
}

TEST_F(TableControlsTest, ATapOnTheSmallControlOpensThePickerWhichEasesOpenAndClosesOnRelease) {
    const engine::Vector3 small = model->spinStart->GetTransform()->Position();
    In().HandleFingerDown({small.x, small.y});
    EXPECT_TRUE(State().SpinSelectionMode);
    // This release belongs to the tap that opened the picker and must not close it, as the checks
    // after the wait show.
    In().HandleFingerUp({small.x, small.y});
    // 120 frames of 1/60 s give the easing two seconds to settle within the tolerance.
    for (int i = 0; i < 120; ++i) {
        TableFrame();
    }
    EXPECT_NEAR(model->spinParent->GetTransform()->LocalScale().x, TableScene::SpinLargeRadius, 1e-3f);
    EXPECT_NEAR(model->spinParent->GetTransform()->Position().x, 0.0f, 1e-3f);
    // Open: the next touch picks spin where it moves, and its release closes the picker.
    In().HandleFingerDown({0.0f, 0.0f});
    EXPECT_EQ(State().Mode, InputMode::SpinSelecting);
    // 0.9 of the radius above the centre gives a spin of 0.9, just inside the disc.
    In().HandleFingerMove({0.0f, 0.9f * TableScene::SpinLargeRadius});
    EXPECT_NEAR(State().Spin.y, 0.9f, 1e-3f);
    // The release carries no useful position: letting go closes the picker and must not change the
    // spin.
    In().HandleFingerUp({});
    EXPECT_FALSE(State().SpinSelectionMode);
    for (int i = 0; i < 120; ++i) {
        TableFrame();
    }
    EXPECT_NEAR(model->spinParent->GetTransform()->LocalScale().x, TableScene::SpinSmallRadius, 1e-3f);
    EXPECT_NEAR(State().Spin.y, 0.9f, 1e-3f); // the chosen spin stays
}

TEST_F(TableControlsTest, PowerDrawsTheSliderAndTheCueBackAndDimsTheGlow) {
    // Power above 1 counts as full. The slider moves 0.8 per unit of power, so 1.5 gives -0.8 and
    // not -1.2, and the glow, at one minus the power, reaches 0.
    Power().UpdatePower(1.5f);
    EXPECT_NEAR(Local(model->powerIndicator).y, -0.8f, 1e-6f);
    EXPECT_NEAR(Local(model->powerIndicator).z, 0.08f, 1e-6f);
    EXPECT_EQ(model->powerIndicatorShadow->material->color.r, 0.0f);
    EXPECT_EQ(model->powerIndicatorShadow->material->color.a, 0.0f);
    EXPECT_NEAR(model->cue->GetTransform()->GetChild(0)->LocalPosition().y, -0.8f, 1e-6f);
    Power().UpdatePower(0.25f);
    EXPECT_NEAR(Local(model->powerIndicator).y, -0.2f, 1e-6f);
    EXPECT_NEAR(model->powerIndicatorShadow->material->color.g, 0.75f, 1e-6f);
    // The cue does not start from zero as the slider does: both readings fit -0.49 - 0.31 x power,
    // which gives -0.5675 at a quarter and -0.8 at full.
    EXPECT_NEAR(model->cue->GetTransform()->GetChild(0)->LocalPosition().y, -0.5675f, 1e-6f);
}

TEST_F(TableControlsTest, ThePowerBarSlidesOutAtItsSpeedOffTurnAndStops) {
    PowerIndicatorController& bar = Power();
    for (int i = 0; i < 10; ++i) {
        TableFrame(0.1);
    }
    // An assertion that stops the test, because the distances below are measured from this
    // position.
    ASSERT_EQ(model->powerIndicatorParent->GetTransform()->Position(), bar.inPos); // shown on the own turn
    Table().turnPlayer = &Table().players[1];
    for (int i = 0; i < 10; ++i) {
        TableFrame(0.1);
    }
    // Ten frames of 0.1 s make one second, so the bar has moved 1.5 units and is still on its way.
    EXPECT_NEAR(model->powerIndicatorParent->GetTransform()->Position().x, bar.inPos.x - 1.5f, 1e-3f);
    for (int i = 0; i < 20; ++i) {
        TableFrame(0.1);
    }
    // Compared exactly: the bar must land on its end position and stay there, although the extra
    // two seconds would carry it further.
    EXPECT_EQ(model->powerIndicatorParent->GetTransform()->Position(), bar.outPos);
    Table().turnPlayer = &Table().players[0];
    for (int i = 0; i < 20; ++i) {
        TableFrame(0.1);
    }
    EXPECT_EQ(model->powerIndicatorParent->GetTransform()->Position(), bar.inPos);
}

TEST_F(TableControlsTest, PocketCirclesShowWhileTheEightMustBeCalledAndTheCalledOneStays) {
    Play(OnTheEightLayout());
    EXPECT_TRUE(model->allDecelerationCircles->ActiveSelf());
    for (const auto& c : model->targetCircles) {
        EXPECT_FALSE(c->ActiveSelf());
    }
    // The pocket number is the index into targetCircles, and -1 means none is called.
    Table().declaredPocket = 4;
    TableFrame();
    EXPECT_FALSE(model->allDecelerationCircles->ActiveSelf());
    EXPECT_TRUE(model->targetCircles[4]->ActiveSelf());
    EXPECT_TRUE(model->ballInHandCursor->ActiveSelf()); // at the cue ball, with no mark shown
    EXPECT_FALSE(model->ballInHandHand->ActiveSelf());
    // During the shot the aid and the cursor go.
    Table().onShot = true;
    // Called directly instead of through a frame, so the table is not stepped while onShot is set
    // by hand.
    Visuals().UpdatePocketUI();
    EXPECT_FALSE(model->ballInHandCursor->ActiveSelf());
    EXPECT_FALSE(model->highlight->ActiveSelf());
    Table().onShot = false;
    Table().declaredPocket = -1;
    TableFrame();
    EXPECT_FALSE(model->targetCircles[4]->ActiveSelf());
}

TEST_F(TableControlsTest, TheBallInHandCursorShowsTheHandOrTheRingOnlyToItsPlayer) {
    struct Case {
        bool mine;
        bool inHand;
        InputMode mode;
        bool force;
        bool ring, hand;
    };
    // On the own turn with ball in hand, the hand shows until placing starts and the ring replaces
    // it. Without ball in hand, or on the other player's turn, neither shows. The last row has
    // neither condition, yet force still brings up the hand.
    const Case cases[] = {
        {true, true, InputMode::None, false, false, true},
        {true, true, InputMode::PlacingCueBall, false, true, false},
        {true, false, InputMode::None, false, false, false},
        {false, true, InputMode::None, false, false, false},
        {false, true, InputMode::PlacingCueBall, false, false, false},
        {false, false, InputMode::None, true, false, true},
    };
    for (const Case& c : cases) {
        Table().turnPlayer = &Table().players[c.mine ? 0 : 1];
        Table().ballInHand = c.inHand;
        State().Mode = c.mode;
        Visuals().UpdateBallInHandCursor(c.force);
        // The parent stays active in every case, even with both marks hidden; only
        // TurnOffBallInHand switches it off here.
        EXPECT_TRUE(model->ballInHandCursor->ActiveSelf());
        EXPECT_EQ(model->ballInHandCircle->ActiveSelf(), c.ring);
        EXPECT_EQ(model->ballInHandHand->ActiveSelf(), c.hand);
        const engine::Vector3 at = model->ballInHandCursor->GetTransform()->Position();
        EXPECT_NEAR(at.x, -0.5f, 1e-6f);
    }
    Visuals().TurnOffBallInHand();
    EXPECT_FALSE(model->ballInHandCursor->ActiveSelf());
}
