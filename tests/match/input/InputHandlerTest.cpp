// Touch and mouse input on the table: gesture regions, pocket call, power release, the fine wheel and the
// mouse wheel, cue-ball drag, relative rotation, the two-finger rule.

#include "tests/match/support/TableTestEnv.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/WorldRenderers.h"

#include <cmath>
#include <functional>
#include <numbers>

using namespace match;
using engine::Vector2;

namespace {

float AngleOf(Vector2 v) { return std::atan2(v.y, v.x) * 180.0f / std::numbers::pi_v<float>; }

class InputHandlerTest : public match::testing::TableTestEnv {
protected:
    // The local player on the eight ball with no pocket called yet.
    void OnTheEight() {
        Play(OnTheEightLayout());
        ASSERT_TRUE(Table().ShouldDeclare());
    }
};

} // namespace

TEST_F(InputHandlerTest, TheFingerDownPicksTheGestureByWhereItLands) {
    Play(Layout({{0, {-0.5f, 0.1f}}, {3, {0.5f, -0.2f}}}));
    const float r = sim::PoolConstants::BALL_RADIUS.Float();
    const float edgeX = (sim::PoolConstants::TABLE_WIDTH + sim::PoolConstants::BALL_DIAMETER).Float() / 2;
    struct Case {
        const char* where;
        Vector2 at;
        InputMode mode;
    };
    const Case cases[] = {
        {"left of the table: power drag", {-1.6f, 0.3f}, InputMode::Shooting},
        {"right of the table: fine wheel", {1.6f, 0.3f}, InputMode::Percising},
        {"on the cloth: aiming", {0.2f, 0.4f}, InputMode::Aiming},
        {"near the cue ball without ball in hand: aiming", {-0.5f + 2 * r, 0.1f}, InputMode::Aiming},
        {"just inside the table's edge: aiming", {edgeX - 0.001f, 0.0f}, InputMode::Aiming},
        {"on the table's edge: nothing", {edgeX, 0.0f}, InputMode::None},
        {"below the table: nothing", {0.0f, -0.9f}, InputMode::None},
    };
    for (const Case& c : cases) {
        In().HandleFingerDown(c.at);
        EXPECT_EQ(State().Mode, c.mode) << c.where;
        In().HandleFingerUp(c.at);
        EXPECT_EQ(State().Mode, InputMode::None) << c.where;
    }
    // Aiming puts the cue at the cue ball.
    In().HandleFingerDown({0.2f, 0.4f});
    const engine::Vector3 cue = model->cue->GetTransform()->Position();
    EXPECT_NEAR(cue.x, -0.5f, 1e-5f);
    EXPECT_NEAR(cue.y, 0.1f, 1e-5f);
}

TEST_F(InputHandlerTest, APocketCallTakesTheFirstPocketWithinReachAndBlocksThePowerDrag) {
    ASSERT_NO_FATAL_FAILURE(OnTheEight());
    const sim::F64Vec3 p2 = Table().pocketPositions[2];
    // A touch near no pocket in the power region starts nothing while the call is pending.
    In().HandleFingerDown({-1.7f, 0.0f});
    EXPECT_EQ(State().Mode, InputMode::None);
    In().HandleFingerUp({-1.7f, 0.0f});
    // The wheel and aiming still work.
    In().HandleFingerDown({1.7f, 0.0f});
    EXPECT_EQ(State().Mode, InputMode::Percising);
    In().HandleFingerUp({1.7f, 0.0f});
    In().HandleFingerDown({0.0f, 0.3f});
    EXPECT_EQ(State().Mode, InputMode::Aiming);
    In().HandleFingerUp({0.0f, 0.3f});
    // Just beyond 0.15 from a pocket is not enough; just within calls it.
    In().HandleFingerDown({p2.X().Float() + 0.1501f, p2.Y().Float()});
    EXPECT_EQ(Table().declaredPocket, -1);
    In().HandleFingerDown({p2.X().Float() + 0.1499f, p2.Y().Float()});
    EXPECT_EQ(Table().declaredPocket, 2);
    TableFrame();
    EXPECT_EQ(ToastText(), "توپ 8 را در پاکت مشخص شده بندازید");
    In().HandleFingerUp({});
    // Called: the power drag works again.
    In().HandleFingerDown({-1.7f, 0.0f});
    EXPECT_EQ(State().Mode, InputMode::Shooting);
}

TEST_F(InputHandlerTest, OfTwoPocketsInReachTheLowerIndexWins) {
    ASSERT_NO_FATAL_FAILURE(OnTheEight());
    // Pocket 3 moved next to pocket 1: a touch between them reaches both.
    auto& pockets = Table().pocketPositions;
    pockets[3] = sim::F64Vec3(pockets[1].RawX, pockets[1].RawY - MatchRootBuilder::F64Raw(0.2f), pockets[3].RawZ);
    In().HandleFingerDown({pockets[1].X().Float(), pockets[1].Y().Float() - 0.1f});
    EXPECT_EQ(Table().declaredPocket, 1);
}

TEST_F(InputHandlerTest, AReleaseAtExactlyTheMinimumPowerDoesNotStrike) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.5f, 0.0f}}}));
    const float minimum = sim::PoolConstants::MIN_POWER.Float();
    struct Case {
        float drag; // downwards from a start at y 0
        bool strikes;
    };
    for (const Case c : {Case{minimum, false}, Case{-0.3f, false}, Case{std::nextafter(minimum, 1.0f), true}}) {
        In().HandleFingerDown({-1.7f, 0.0f});
        In().HandleFingerMove({-1.7f, -c.drag});
        EXPECT_EQ(State().Power, std::clamp(c.drag, 0.0f, 1.0f));
        In().HandleFingerUp({-1.7f, -c.drag});
        EXPECT_EQ(Table().onShot, c.strikes) << c.drag;
        EXPECT_EQ(State().Power, 0.0f);
        EXPECT_EQ(State().Mode, InputMode::None);
    }
}

TEST_F(InputHandlerTest, TheFineWheelTurnsTheAimOnRelease) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.5f, 0.0f}}}));
    State().AimDirection = {1, 0};
    In().HandleFingerDown({1.7f, -0.2f});
    In().HandleFingerMove({1.7f, 0.3f}); // half a unit up
    EXPECT_NEAR(State().PreciseAngle, 2.0f, 1e-5f);
    EXPECT_NEAR(model->percieseRenderer->material->textureOffset.y, -0.6f, 1e-5f);
    EXPECT_NEAR(AngleOf(State().AimDirection), 0.0f, 1e-5f); // shown, not yet applied
    In().HandleFingerUp({1.7f, 0.3f});
    EXPECT_NEAR(AngleOf(State().AimDirection), 2.0f, 1e-4f);
    EXPECT_EQ(State().PreciseAngle, 0.0f);
    // Released without moving: nothing turns.
    In().HandleFingerDown({1.7f, 0.0f});
    In().HandleFingerUp({1.7f, 0.0f});
    EXPECT_NEAR(AngleOf(State().AimDirection), 2.0f, 1e-4f);
}

TEST_F(InputHandlerTest, AimingTurnsByTheAngleTheFingerSweepsRoundTheCueBall) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.5f, 0.0f}}}));
    State().AimDirection = {1, 0};
    // A drag far from the cue ball sweeping 30 degrees counter-clockwise round it, in three moves.
    const Vector2 c = CueBall();
    In().HandleFingerDown(c + Vector2{0.8f, 0.0f});
    for (float deg : {10.0f, 20.0f, 30.0f}) {
        const float a = deg * std::numbers::pi_v<float> / 180.0f;
        In().HandleFingerMove(c + Vector2{0.8f * std::cos(a), 0.8f * std::sin(a)});
    }
    EXPECT_NEAR(AngleOf(State().AimTarget), 30.0f, 1e-3f);
    // And back clockwise past the start.
    In().HandleFingerMove(c + Vector2{0.5f, -0.5f});
    EXPECT_NEAR(AngleOf(State().AimTarget), -45.0f, 1e-3f);
    // The root view eases the aim towards it each frame.
    for (int i = 0; i < 60; ++i) {
        TableFrame();
    }
    EXPECT_NEAR(AngleOf(State().AimDirection), -45.0f, 0.01f);
    In().HandleFingerUp({});
    // A zero aim becomes +x at the next move.
    State().AimDirection = {0, 0};
    In().HandleFingerMove({0.3f, 0.3f});
    EXPECT_EQ(State().AimDirection, (Vector2{1, 0}));
}

TEST_F(InputHandlerTest, TheCueBallInHandIsDraggedAboveTheFingerAndPlacedOnRelease) {
    // Ball in hand after a foul, not on the break: the whole table is free.
    MatchRootPtr root = Layout({{0, {-0.5f, 0.0f}}, {3, {0.2f, 0.3f}}}, true);
    root->state->shotNumber = 3;
    Play(root);
    ASSERT_TRUE(Table().ballInHand);
    const float r = sim::PoolConstants::BALL_RADIUS.Float();
    // Grabbed within six radii.
    In().HandleFingerDown(CueBall() + Vector2{5.5f * r, 0});
    ASSERT_EQ(State().Mode, InputMode::PlacingCueBall);
    In().HandleFingerMove({-0.2f, -0.3f});
    EXPECT_NEAR(CueBall().x, -0.2f, 1e-6f);
    EXPECT_NEAR(CueBall().y, -0.1f, 1e-6f); // 0.2 above the finger
    EXPECT_FALSE(model->ballInHandCursor->ActiveSelf() && model->ballInHandHand->ActiveSelf());
    // Onto ball 3: the table's free-spot search keeps it clear of the ball.
    In().HandleFingerMove({0.2f, 0.1f});
    const Vector2 three{0.2f, 0.3f};
    EXPECT_GE(Vector2::Distance(CueBall(), three), sim::PoolConstants::BALL_DIAMETER.Float() - 1e-4f);
    In().HandleFingerUp({});
    EXPECT_EQ(State().Mode, InputMode::None);
    EXPECT_FALSE(model->ballInHandCursor->ActiveSelf());
    EXPECT_TRUE(model->highlight->ActiveSelf() || model->aimLine->GetGameObject()->ActiveSelf()); // aim redrawn
    // Outside six radii it is aiming, not a grab.
    In().HandleFingerDown(CueBall() + Vector2{6.5f * r, 0});
    EXPECT_EQ(State().Mode, InputMode::Aiming);
}

TEST_F(InputHandlerTest, NothingHappensOffTurn) {
    MatchRootPtr root = Layout({{0, {-0.5f, 0.0f}}, {3, {0.5f, 0.0f}}});
    root->nowPlaying = (*root->players)[1].index;
    (*root->players)[1].isBot = false; // a person on the other side: nothing else writes the stroke
    Play(root);
    In().HandleFingerDown({-1.7f, 0.0f});
    EXPECT_EQ(State().Mode, InputMode::None);
    In().HandleFingerDown({0.2f, 0.2f});
    EXPECT_EQ(State().Mode, InputMode::None);
}

TEST_F(InputHandlerTest, TheMouseIsOneFingerAndItsWheelTurnsTheAimFinely) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.5f, 0.0f}}}));
    State().AimDirection = State().AimTarget = {1, 0};
    // A power drag with the mouse: press left of the table, pull down 0.5, release.
    const Vector2 start = ToScreen({-1.7f, 0.2f}), end = ToScreen({-1.7f, -0.3f});
    engine::Input::InjectMouseMove(start.x, start.y);
    TableFrame();
    engine::Input::InjectMouseButton(start.x, start.y, true);
    TableFrame();
    EXPECT_EQ(State().Mode, InputMode::Shooting);
    engine::Input::InjectMouseMove(end.x, end.y);
    TableFrame();
    // The mouse pulls the handle itself: half a unit is 0.5 / 0.8 of the bar.
    EXPECT_NEAR(State().Power, 0.5f / PowerIndicatorController::HandleTravel, 1e-3f);
    engine::Input::InjectMouseButton(end.x, end.y, false);
    TableFrame();
    ASSERT_TRUE(Table().onShot);
    EXPECT_GT(Table().cueBall->Velocity.RawX, 0); // struck along the aim, +x
    EXPECT_EQ(Table().cueBall->Velocity.RawY, 0);

    // Once the shot is over, three notches away from the user turn the aim 0.6 degrees counter-clockwise.
    for (int i = 0; i < 2000 && Table().onShot; ++i) {
        TableFrame(0.05);
    }
    ASSERT_FALSE(Table().onShot);
    Table().turnPlayer = &Table().players[0];
    State().AimDirection = State().AimTarget = {1, 0};
    engine::Input::InjectMouseWheel(0, 3);
    TableFrame();
    EXPECT_NEAR(AngleOf(State().AimDirection), 0.6f, 1e-4f);
    EXPECT_NEAR(AngleOf(State().AimTarget), 0.6f, 1e-4f);
}

TEST_F(InputHandlerTest, AMouseClickShorterThanAFrameStillCounts) {
    // Press and release (and a drag between) arrive in one frame: the held state never shows them.
    struct Case {
        const char* what;
        bool onTheEight;
        std::function<std::vector<Vector2>(InputHandlerTest&)> path; // press at the first, release at the last
        std::function<bool(InputHandlerTest&)> done;
    };
    const Case cases[] = {
        {"a click on the spin ball opens the picker", false,
         [](InputHandlerTest& t) {
             const engine::Vector3 c = t.model->spinParent->GetTransform()->Position();
             return std::vector<Vector2>{{c.x, c.y}};
         },
         [](InputHandlerTest& t) { return t.State().SpinSelectionMode; }},
        {"a click by a pocket calls it", true,
         [](InputHandlerTest& t) {
             const sim::F64Vec3 p = t.Table().pocketPositions[4];
             return std::vector<Vector2>{{p.X().Float(), p.Y().Float()}};
         },
         [](InputHandlerTest& t) { return t.Table().declaredPocket == 4; }},
        {"a quick pull strikes", false,
         [](InputHandlerTest&) { return std::vector<Vector2>{{-1.7f, 0.2f}, {-1.7f, -0.3f}}; },
         [](InputHandlerTest& t) { return t.Table().onShot; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onTheEight) {
            ASSERT_NO_FATAL_FAILURE(OnTheEight());
        } else {
            Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.5f, 0.0f}}}));
        }
        State().AimDirection = State().AimTarget = {1, 0};
        const std::vector<Vector2> path = c.path(*this);
        std::vector<Vector2> screen;
        for (Vector2 p : path) {
            screen.push_back(ToScreen(p));
        }
        engine::Input::InjectMouseMove(screen.front().x, screen.front().y);
        TableFrame();
        engine::Input::InjectMouseButton(screen.front().x, screen.front().y, true);
        for (size_t i = 1; i < screen.size(); ++i) {
            engine::Input::InjectMouseMove(screen[i].x, screen[i].y);
        }
        engine::Input::InjectMouseButton(screen.back().x, screen.back().y, false);
        TableFrame();
        EXPECT_FALSE(engine::Input::GetMouseButton(0));
        EXPECT_TRUE(c.done(*this));
        EXPECT_EQ(State().Mode, InputMode::None);
    }
}

TEST_F(InputHandlerTest, AMouseHoldsTheCueBallUnderThePointerAndPullsTheHandleToTheBarsEnd) {
    struct Case {
        const char* what;
        bool mouse;
        float ballAbovePointer; // where the cue ball in hand sits
        float powerAtBarsEnd;   // after a pull of the bar's length
    };
    const Case cases[] = {
        {"a finger", false, InputHandlerModule::CueBallDragOffsetY, PowerIndicatorController::HandleTravel},
        {"a mouse", true, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchRootPtr root = Layout({{0, {-0.5f, 0.0f}}, {3, {0.5f, 0.3f}}}, true);
        root->state->shotNumber = 3;
        Play(root);
        ASSERT_TRUE(Table().ballInHand);
        auto gesture = [&](std::vector<Vector2> path) {
            for (size_t i = 0; i < path.size(); ++i) {
                const Vector2 at = ToScreen(path[i]);
                const bool first = i == 0, last = i + 1 == path.size();
                if (c.mouse) {
                    engine::Input::InjectMouseMove(at.x, at.y);
                    if (first || last) {
                        engine::Input::InjectMouseButton(at.x, at.y, first);
                    }
                } else {
                    engine::Input::InjectTouch(1, first ? engine::PointerPhase::Down : engine::PointerPhase::Move,
                                               at.x, at.y);
                    if (last) {
                        engine::Input::InjectTouch(1, engine::PointerPhase::Up, at.x, at.y);
                    }
                }
                TableFrame();
            }
        };
        // The ball in hand dragged to (-0.3, -0.2) and let go.
        gesture({CueBall(), {-0.4f, -0.1f}, {-0.3f, -0.2f}, {-0.3f, -0.2f}});
        EXPECT_NEAR(CueBall().x, -0.3f, 2e-3f);
        EXPECT_NEAR(CueBall().y, -0.2f + c.ballAbovePointer, 2e-3f);
        // A pull down the power bar's length, held before the release.
        const float travel = PowerIndicatorController::HandleTravel;
        const Vector2 start = ToScreen({-1.7f, 0.3f}), end = ToScreen({-1.7f, 0.3f - travel});
        if (c.mouse) {
            engine::Input::InjectMouseMove(start.x, start.y);
            engine::Input::InjectMouseButton(start.x, start.y, true);
            engine::Input::InjectMouseMove(end.x, end.y);
        } else {
            engine::Input::InjectTouch(2, engine::PointerPhase::Down, start.x, start.y);
            engine::Input::InjectTouch(2, engine::PointerPhase::Move, end.x, end.y);
        }
        TableFrame();
        EXPECT_EQ(State().Mode, InputMode::Shooting);
        EXPECT_NEAR(State().Power, c.powerAtBarsEnd, 2e-3f);
        if (c.mouse) {
            engine::Input::InjectMouseButton(end.x, end.y, false);
        } else {
            engine::Input::InjectTouch(2, engine::PointerPhase::Up, end.x, end.y);
        }
        TableFrame();
        EXPECT_TRUE(Table().onShot);
    }
}

TEST_F(InputHandlerTest, TwoFingersOrMoreAreIgnored) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.5f, 0.0f}}}));
    State().AimDirection = State().AimTarget = {1, 0};
    const Vector2 c = CueBall();
    const Vector2 a = ToScreen(c + Vector2{0.6f, 0.0f}), turned = ToScreen(c + Vector2{0.0f, 0.6f});
    engine::Input::InjectTouch(1, engine::PointerPhase::Down, a.x, a.y);
    TableFrame();
    ASSERT_EQ(State().Mode, InputMode::Aiming);
    // A second finger: its down, moves and up, and the first finger's moves meanwhile, change nothing.
    const Vector2 b = ToScreen({-1.7f, 0.0f});
    engine::Input::InjectTouch(2, engine::PointerPhase::Down, b.x, b.y);
    engine::Input::InjectTouch(1, engine::PointerPhase::Move, turned.x, turned.y);
    engine::Input::InjectTouch(2, engine::PointerPhase::Move, b.x, b.y - 50);
    engine::Input::InjectTouch(2, engine::PointerPhase::Up, b.x, b.y - 50);
    TableFrame();
    EXPECT_EQ(State().Mode, InputMode::Aiming);
    EXPECT_NEAR(AngleOf(State().AimTarget), 0.0f, 1e-4f);
    EXPECT_EQ(State().Power, 0.0f);
    // Alone again, the first finger aims on.
    engine::Input::InjectTouch(1, engine::PointerPhase::Move, turned.x, turned.y + 1);
    TableFrame();
    EXPECT_GT(AngleOf(State().AimTarget), 80.0f);
    engine::Input::InjectTouch(1, engine::PointerPhase::Up, turned.x, turned.y + 1);
    TableFrame();
    EXPECT_EQ(State().Mode, InputMode::None);
}

// A tutorial layout reload leaves the input aiming with no button down: the mouse passing over the table on its way
// to the power bar only hovers, and the aim stays where the player left it.
TEST_F(InputHandlerTest, AMouseHoveringAfterTheTutorialResetDoesNotTurnTheAim) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.5f, 0.0f}}}));
    State().AimDirection = State().AimTarget = {0, 1};
    State().ResetForTutorial();
    ASSERT_EQ(State().Mode, InputMode::Aiming);
    for (const Vector2 at : {Vector2{0.0f, 0.4f}, Vector2{0.3f, -0.4f}, Vector2{-1.0f, -0.3f}}) {
        const Vector2 screen = ToScreen(at);
        engine::Input::InjectMouseMove(screen.x, screen.y);
        TableFrame();
    }
    for (int i = 0; i < 60; ++i) {
        TableFrame(0.05); // time for the aim to ease to where it is turning
    }
    EXPECT_NEAR(AngleOf(State().AimDirection), 90.0f, 0.01f);
}
