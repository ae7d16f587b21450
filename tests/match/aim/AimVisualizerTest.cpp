// The aiming aid as drawn: which highlight, which lines and where, by whose turn and what is aimed at.

#include "tests/match/support/TableTestEnv.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/WorldRenderers.h"

#include <cmath>

using namespace match;
using engine::Vector2;

namespace {

// Checks what the aiming aid draws by laying out a table, giving an aim and reading the result
// back from the scene model. Layout builds a match root, Play puts it on the table, the aim goes
// into State(), and Aim().UpdateTarget() turns it into the highlight, cue, lines and shadows that
// the tests inspect. Changes to the root, such as groups or whose turn it is, are made before
// Play. Changes to State() or Table() afterwards are followed by another UpdateTarget before
// anything is checked.
class AimVisualizerTest : public match::testing::TableTestEnv {
protected:
    // Normalizing lets a test pass a plain difference of positions, such as {0.9, 0.4}, as the
    // direction. PreciseAngle is left as it is.
    void AimAt(Vector2 d) {
        State().AimDirection = d.Normalized();
        Aim().UpdateTarget();
    }
    // A null line counts as not shown. ActiveSelf reads the object's own flag, so an inactive
    // parent would not matter here.
    static bool Shown(const engine::Ref<engine::LineShape>& line) { return line && line->GetGameObject()->ActiveSelf(); }
    // Measured in the table plane only; z, which just sets the drawing depth, is left out.
    static float Length(const engine::Ref<engine::LineShape>& line) {
        return Vector2::Distance({line->start.x, line->start.y}, {line->end.x, line->end.y});
    }
    Vector2 At(const engine::Ref<engine::GameObject>& go) {
        const engine::Vector3 p = go->GetTransform()->Position();
        return {p.x, p.y};
    }
};

} // namespace

TEST_F(AimVisualizerTest, AFullHitShowsTheWholeLineOfSightAndNoCueBallPath) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.4f, 0.0f}}}));
    AimAt({1, 0});
    EXPECT_EQ(Aim().ShownHighlight(), 0);
    EXPECT_TRUE(Shown(model->lineOfSight));
    EXPECT_NEAR(Length(model->lineOfSight), 0.17f, 1e-5f);
    EXPECT_FALSE(Shown(model->cueBallTrajectory));
    EXPECT_FALSE(Shown(model->s_cueBallTrajectory));
    // The aim line runs from the cue ball to the ghost ball, one diameter short of the object ball.
    EXPECT_TRUE(Shown(model->aimLine));
    EXPECT_NEAR(model->aimLine->end.x, 0.4f - sim::PoolConstants::BALL_DIAMETER.Float(), 1e-5f);
    EXPECT_NEAR(At(model->highlight).x, model->aimLine->end.x, 1e-6f);
    EXPECT_EQ(model->highlight->GetTransform()->Position().z, -1.03f);
    EXPECT_EQ(model->aimLine->start.z, -1.0f);
}

TEST_F(AimVisualizerTest, ACutShowsBothShortLinesTheirShadowsAndTheDeflectedPath) {
    // The ball lies 0.05 above the aim line, near enough to be hit but off centre. The ghost ball
    // stops at y = 0, so the line between the centres slopes upwards.
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.4f, 0.05f}}}));
    AimAt({1, 0});
    ASSERT_EQ(Aim().ShownHighlight(), 0);
    ASSERT_TRUE(Shown(model->cueBallTrajectory));
    // The cue ball's path is drawn at 0.6 of the full line length, here 0.102. The object ball's
    // line has no fixed length: it falls below 0.17 as soon as the hit is not full.
    EXPECT_NEAR(Length(model->cueBallTrajectory), 0.6f * 0.17f, 1e-5f);
    EXPECT_LT(Length(model->lineOfSight), 0.17f);
    // Hit below its centre, the object ball goes off upwards and the cue ball glances off downwards.
    EXPECT_GT(model->lineOfSight->end.y, model->lineOfSight->start.y);
    EXPECT_LT(model->cueBallTrajectory->end.y, model->cueBallTrajectory->start.y);
    // The first element names std::pair so that the list's type can be deduced; the braced pairs
    // after it convert to that type.
    for (auto [line, shadow] : {std::pair{model->aimLine, model->s_aimLine}, {model->lineOfSight, model->s_lineOfSight},
                                {model->cueBallTrajectory, model->s_cueBallTrajectory}}) {
        EXPECT_TRUE(Shown(shadow));
        EXPECT_EQ(shadow->start, line->start);
        EXPECT_EQ(shadow->end, line->end);
    }
}

TEST_F(AimVisualizerTest, TheEightOnAnOpenTableIsIllegalAndHasNoTrajectory) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {8, {0.4f, 0.03f}}, {2, {0.4f, 0.4f}}}));
    ASSERT_EQ(Table().state, "OpenTable");
    AimAt({1, 0});
    EXPECT_EQ(Aim().ShownHighlight(), 1);
    EXPECT_TRUE(Shown(model->aimLine));
    EXPECT_FALSE(Shown(model->lineOfSight));
    EXPECT_FALSE(Shown(model->cueBallTrajectory));
    // Any other ball is fine.
    AimAt(Vector2{0.4f, 0.4f} - CueBall());
    // This aim, along (0.9, 0.4), passes the eight by about 0.34, so ball 2 is the one judged.
    EXPECT_EQ(Aim().ShownHighlight(), 0);
}

TEST_F(AimVisualizerTest, OnceDecidedOnlyTheOwnGroupIsLegal) {
    struct Case {
        sim::ColorType group;
        int target;
        int texture;
    };
    const Case cases[] = {{sim::ColorType::Solids, 3, 0}, {sim::ColorType::Solids, 11, 1},
                          {sim::ColorType::Stripes, 11, 0}, {sim::ColorType::Solids, 8, 1},
                          {sim::ColorType::Black, 8, 0}, {sim::ColorType::Black, 3, 1}};
    for (const Case& c : cases) {
        // Each case gets a fresh root, with the groups written before Play.
        MatchRootPtr root = Layout({{0, {-0.5f, 0.0f}}, {c.target, {0.4f, 0.0f}}});
        root->state->tableType = "Decided";
        root->state->p1Color = c.group;
        // The second player gets the opposite group; when the first is on Black, the second gets
        // Stripes.
        root->state->p2Color = c.group == sim::ColorType::Stripes ? sim::ColorType::Solids : sim::ColorType::Stripes;
        Play(root);
        AimAt({1, 0});
        EXPECT_EQ(Aim().ShownHighlight(), c.texture) << "ball " << c.target;
    }
}

TEST_F(AimVisualizerTest, TheNearerOfTwoBallsInLineIsTheTarget) {
    // Ball 12 is listed before the nearer ball 5, so taking the first ball in list order would
    // fail.
    Play(Layout({{0, {-0.5f, 0.0f}}, {12, {0.6f, 0.0f}}, {5, {0.1f, 0.01f}}}));
    AimAt({1, 0});
    EXPECT_LT(At(model->highlight).x, 0.1f);
    // The line of sight starts at the target's centre, which tells ball 5 at 0.1 from ball 12 at
    // 0.6.
    EXPECT_NEAR(model->lineOfSight->start.x, 0.1f, 1e-5f);
}

TEST_F(AimVisualizerTest, ARailTargetSitsWhereTheCueBallMeetsTheCushion) {
    Play(Layout({{0, {0.5f, 0.0f}}, {3, {0.4f, 0.4f}}}));
    AimAt({0, -1});
    EXPECT_EQ(Aim().ShownHighlight(), 0);
    // Negative because the aim is at the lower cushion. The value is where the ball's centre
    // stops, not the cushion's edge.
    const float contact = -(sim::PoolConstants::yLine2 - sim::PoolConstants::BALL_RADIUS - sim::PoolConstants::fakeBallRadius).Float();
    EXPECT_NEAR(At(model->highlight).y, contact, 1e-4f);
    EXPECT_NEAR(model->aimLine->end.y, contact, 1e-4f);
    EXPECT_FALSE(Shown(model->lineOfSight));
    EXPECT_FALSE(Shown(model->cueBallTrajectory));
}

TEST_F(AimVisualizerTest, ThePendingFineTurnAlreadyShows) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.4f, 0.0f}}}));
    State().AimDirection = {1, 0};
    // AimDirection stays at (1, 0); only the pending angle, in degrees, turns the drawn aim.
    // Positive turns it upwards.
    State().PreciseAngle = 2.0f;
    Aim().UpdateTarget();
    const float up = model->aimLine->end.y - model->aimLine->start.y;
    const float along = model->aimLine->end.x - model->aimLine->start.x;
    EXPECT_NEAR(std::atan2(up, along) * 57.29578f, 2.0f, 0.01f);
    // The cue's up axis points along the aim, so its y is sin 2°, about 0.035.
    EXPECT_NEAR(model->cue->GetTransform()->Up().y, std::sin(2.0f / 57.29578f), 1e-4f);
}

TEST_F(AimVisualizerTest, PlacingTheCueBallOrARunningShotHidesEverything) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.4f, 0.05f}}}));
    AimAt({1, 0});
    ASSERT_TRUE(model->cue->ActiveSelf());
    auto nothingShown = [&] {
        return !model->cue->ActiveSelf() && !model->highlight->ActiveSelf() && !Shown(model->aimLine) &&
               !Shown(model->s_aimLine) && !Shown(model->lineOfSight) && !Shown(model->s_lineOfSight) &&
               !Shown(model->cueBallTrajectory) && !Shown(model->s_cueBallTrajectory);
    };
    State().Mode = InputMode::PlacingCueBall;
    Aim().UpdateTarget();
    EXPECT_TRUE(nothingShown());
    // Back to None, so that the running shot alone has to keep everything hidden.
    State().Mode = InputMode::None;
    Table().onShot = true;
    Aim().UpdateTarget();
    EXPECT_TRUE(nothingShown());
}

TEST_F(AimVisualizerTest, OnTheOpponentsTurnTheFaintTexturesAndColoursAreUsed) {
    MatchRootPtr root = Layout({{0, {-0.5f, 0.0f}}, {8, {0.4f, 0.0f}}, {3, {0.4f, 0.4f}}});
    // The second player is made the one to play, so IsMyTurn is expected to be false for this
    // view.
    root->nowPlaying = (*root->players)[1].index;
    Play(root);
    Aim().SetVisualsColor(view->IsMyTurn());
    AimAt({1, 0});
    // The faint textures follow the normal ones by two: illegal 1 becomes 3, legal 0 becomes 2.
    EXPECT_EQ(Aim().ShownHighlight(), 3);
    AimAt(Vector2{0.4f, 0.4f} - CueBall());
    EXPECT_EQ(Aim().ShownHighlight(), 2);
    EXPECT_EQ(model->aimLine->color, model->_lowOpacityWhiteColor);
    EXPECT_EQ(model->s_aimLine->color, model->_lowOpacityBlackColor);
    EXPECT_EQ(model->cueSpriteRenderer->color, model->_lowOpacityWhiteColor);
    // The colours change at once, without another UpdateTarget.
    Aim().SetVisualsColor(true);
    EXPECT_EQ(model->aimLine->color, engine::Color::White());
    EXPECT_EQ(model->s_lineOfSight->color, engine::Color::Black());
}
