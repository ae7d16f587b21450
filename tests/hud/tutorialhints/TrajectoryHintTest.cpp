// The tutorial's ideal-shot hint on the tutorial's own table layouts: which lines it draws for each kind of
// shot, where they meet, and the colour switch at the aim tolerance.

#include "hud/tutorialhints/TutorialHintConfigProvider.h"
#include "hud/tutorialhints/TutorialHintVisualSettings.h"
#include "hud/tutorialhints/TutorialTrajectoryHintController.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/WorldRenderers.h"
#include "match/layouts/MatchRootBuilder.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using engine::Vector2;
using hud::TutorialStep;
using Controller = hud::TutorialTrajectoryHintController;

namespace {

// The table is centred on the origin, so the rails lie at x = ±W and y = ±H. The tests expect rail
// points on those lines themselves, with no ball radius taken off.
const float R = sim::PoolConstants::BALL_RADIUS.Float();
const float W = sim::PoolConstants::TABLE_WIDTH.Float() / 2;
const float H = sim::PoolConstants::TABLE_HEIGHT.Float() / 2;

Vector2 XY(engine::Vector3 v) { return {v.x, v.y}; }
Vector2 XY(const sim::F64Vec3& p) { return {p.X().Float(), p.Y().Float()}; }
// For unit vectors this is the sine of the angle between them, so a result near 0 means they lie
// along one line. It is also 0 for opposite directions.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
// Positive degrees turn counter-clockwise: {1, 0} turned by 90 gives about {0, 1}.
Vector2 Rotate(Vector2 v, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}
bool Shown(const engine::Component* c) { return c->GetGameObject()->ActiveInHierarchy(); }
bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Members are built in declaration order and destroyed in reverse. The application takes the
// clock's address, so the clock must come first, and the hint goes before both of them.
class TrajectoryHintTest : public ::testing::Test {
protected:
    // Puts a new game in gm while the hint, with its stored configs, carries on. A failed ASSERT
    // here returns from this helper only, so the calling test would run on.
    void Layout(TutorialStep step) {
        const auto layout = match::MatchRootBuilder::GetTutorialState(step);
        gm = std::make_unique<sim::PoolGameManager>("Training");
        ASSERT_TRUE(gm->InitializeBallsFromLayout(layout.ids, layout.xs, layout.ys).Ok());
    }
    // An absent id records a failure and yields the origin, so the test carries on and reports its
    // other checks too.
    Vector2 Ball(int id) const {
        for (const sim::PoolBall* b : gm->Balls()) {
            if (b->Id == id) {
                return XY(b->Position);
            }
        }
        ADD_FAILURE() << "no ball " << id;
        return {};
    }
    Vector2 Cue() const { return XY(gm->cueBall->Position); }
    // The index must be a real pocket: the cast turns a negative number into a huge one.
    Vector2 Pocket(int i) const { return XY(gm->pocketPositions[static_cast<size_t>(i)]); }
    // Compared directly with ball positions below, which relies on the hint's coordinates being
    // the table's own.
    Vector2 Ghost() const { return XY(hint.GhostDisc()->GetGameObject()->GetTransform()->Position()); }

    engine::ManualClock clock;
    engine::Application app{&clock};
    std::unique_ptr<sim::PoolGameManager> gm;
    Controller hint{nullptr, nullptr};
};

enum class Mode { Direct, Bank, Kick, Kiss, Carrom };

struct LayoutCase {
    TutorialStep step;
    Mode mode;
};

TEST_F(TrajectoryHintTest, EachShotKindDrawsItsPathOnTheTutorialLayout) {
    const LayoutCase cases[] = {
        {TutorialStep::Shot1_Straight, Mode::Direct}, {TutorialStep::Shot2_Cut30, Mode::Direct},
        {TutorialStep::Shot3_Cut60, Mode::Direct},    {TutorialStep::Pro_Shot6_Bank, Mode::Bank},
        {TutorialStep::Pro_Shot7_Kick, Mode::Kick},   {TutorialStep::Pro_Shot8_Kiss, Mode::Kiss},
        {TutorialStep::Pro_Shot9_Carrom, Mode::Carrom},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(hud::ToString(c.step));
        Layout(c.step);
        // Taken as a copy, and dereferenced unchecked, so each step listed above must have a
        // config.
        const Controller::HintConfig cfg = *hint.ConfigFor(c.step);
        // The aim is the same for all cases because this test looks at the path alone and leaves
        // the colours to the tolerance test.
        hint.Update(c.step, *gm, {1, 0});
        ASSERT_TRUE(Shown(hint.CueLine()));
        ASSERT_TRUE(Shown(hint.PocketLine()));
        ASSERT_TRUE(Shown(hint.GhostDisc()));
        // The rail line carries the middle leg of a path, so a direct shot, which has just a cue
        // leg and a pocket leg, hides it.
        EXPECT_EQ(Shown(hint.RailLine()), c.mode != Mode::Direct);
        const Vector2 t = Ball(cfg.TargetBallId), p = Pocket(cfg.PocketIndex), g = Ghost();
        const Vector2 cueEnd = XY(hint.CueLine()->end), pocketStart = XY(hint.PocketLine()->start);
        // Read for every mode, but a direct shot's hidden rail line takes no part in the checks
        // below.
        const Vector2 railStart = XY(hint.RailLine()->start), railEnd = XY(hint.RailLine()->end);
        // Every path ends short of its pocket, on the way into it.
        EXPECT_NEAR(Vector2::Distance(XY(hint.PocketLine()->end), p), R * 0.5f, 1e-4f);
        // The cue line starts at the edge of the cue ball, one radius from its centre, so it does
        // not cross the ball.
        EXPECT_NEAR(Vector2::Distance(XY(hint.CueLine()->start), Cue()), R, 1e-4f);
        EXPECT_EQ(hint.CueLine()->start.z, -1.05f);
        switch (c.mode) {
        case Mode::Direct:
            // The ghost ball touches the object ball on the line to the pocket.
            EXPECT_NEAR(Vector2::Distance(g, t), 2 * R, 1e-4f);
            // Two touching balls have their centres 2R apart. With that distance held above, this
            // places the ghost on the line through the target and the pocket.
            EXPECT_NEAR(Cross((t - g).Normalized(), (p - t).Normalized()), 0, 1e-4f);
            EXPECT_NEAR(Cross((cueEnd - Cue()).Normalized(), (g - Cue()).Normalized()), 0, 1e-4f);
            EXPECT_NEAR(Cross((pocketStart - t).Normalized(), (p - t).Normalized()), 0, 1e-4f);
            break;
        case Mode::Bank:
            // The object ball meets the bottom rail, then runs to the pocket from there.
            EXPECT_NEAR(Vector2::Distance(g, t), 2 * R, 1e-4f);
            EXPECT_NEAR(railEnd.y, -H, 1e-4f);
            // Both legs share the bounce point, so the drawn path has no gap at the rail.
            EXPECT_EQ(pocketStart, railEnd);
            EXPECT_NEAR(Cross((railStart - t).Normalized(), (railEnd - t).Normalized()), 0, 1e-4f);
            // The ghost lines up with the rail point and not with the pocket, since the rail is
            // where the object ball has to go first.
            EXPECT_NEAR(Cross((t - g).Normalized(), (railEnd - t).Normalized()), 0, 1e-4f);
            break;
        case Mode::Kick:
            // The cue ball meets the right rail, then comes back to the ghost ball.
            EXPECT_NEAR(cueEnd.x, W, 1e-4f);
            EXPECT_EQ(railStart, cueEnd);
            EXPECT_NEAR(Vector2::Distance(g, t), 2 * R, 1e-4f);
            // The returning leg stops 0.8 of a radius from the ghost's centre, just inside the
            // ball's outline.
            EXPECT_NEAR(Vector2::Distance(railEnd, g), R * 0.8f, 1e-4f);
            // Colours run back along the rail leg.
            EXPECT_TRUE(SameColor(hint.RailLine()->color, hint.CueLine()->endColor));
            break;
        case Mode::Kiss:
            EXPECT_NEAR(Vector2::Distance(g, t), 2 * R, 1e-4f);
            // Here the rail line shows the leg up to the configured contact point, and the pocket
            // leg begins one radius away from that point.
            EXPECT_EQ(railEnd, cfg.KissContactPoint);
            EXPECT_NEAR(Vector2::Distance(pocketStart, cfg.KissContactPoint), R, 1e-4f);
            break;
        case Mode::Carrom:
            // A carrom takes its ghost position straight from the config instead of working it out
            // from the target and the pocket. The second contact then joins the last two legs.
            EXPECT_EQ(g, cfg.CarromContactA);
            EXPECT_EQ(railEnd, cfg.CarromContactB);
            EXPECT_EQ(pocketStart, cfg.CarromContactB);
            break;
        }
    }
}

// The offset is signed and turns the ideal aim, so both sides of the line can be tried.
struct ToleranceCase {
    TutorialStep step;
    float offDegrees;
    bool green;
};

TEST_F(TrajectoryHintTest, LinesAndRingTurnGreenWithinTheTolerance) {
    // Default settings supply the expected colours, so the fixture's controller must be running on
    // those same defaults.
    const hud::TutorialHintLooks looks;
    // The switch lies somewhere between 0.9 and 1.5 degrees on either side. The 180 degree row
    // shows that aiming backwards along the same line is no match.
    const ToleranceCase cases[] = {
        {TutorialStep::Shot1_Straight, 0, true},    {TutorialStep::Shot1_Straight, 0.9f, true},
        {TutorialStep::Shot1_Straight, -0.9f, true}, {TutorialStep::Shot1_Straight, 1.5f, false},
        {TutorialStep::Shot1_Straight, -1.5f, false}, {TutorialStep::Shot1_Straight, 180, false},
        {TutorialStep::Pro_Shot7_Kick, 0, true},     {TutorialStep::Pro_Shot7_Kick, 1.5f, false},
    };
    for (const ToleranceCase& c : cases) {
        SCOPED_TRACE(std::string(hud::ToString(c.step)) + " off " + std::to_string(c.offDegrees));
        Layout(c.step);
        // The first update only lays out the path so that the ideal direction can be read from it;
        // the second one judges the turned aim.
        hint.Update(c.step, *gm, {1, 0});
        // The ideal aim is where the cue line leaves the cue ball.
        const Vector2 ideal = (XY(hint.CueLine()->end) - Cue()).Normalized();
        // The factor 3 makes the aim longer than a unit vector, to show that its direction alone
        // counts.
        hint.Update(c.step, *gm, Rotate(ideal, c.offDegrees) * 3.0f);
        EXPECT_EQ(hint.Matched(), c.green);
        EXPECT_TRUE(SameColor(hint.GhostDisc()->color, c.green ? looks.ghostColorMatched : looks.ghostColorUnmatched));
        EXPECT_TRUE(SameColor(hint.CueLine()->color, c.green ? looks.matchedCueLineStartColor : looks.cueLineStartColor));
        EXPECT_TRUE(
            SameColor(hint.PocketLine()->endColor, c.green ? looks.matchedPocketLineEndColor : looks.pocketLineEndColor));
    }
}

TEST_F(TrajectoryHintTest, DisabledStepsAndAPocketedTargetShowNothing) {
    for (TutorialStep step : {TutorialStep::Shot4_TopSpin, TutorialStep::Shot5_Distance, TutorialStep::Complete}) {
        // Complete runs on step one's table, where a hint can be drawn, so it is the step itself
        // that hides it.
        Layout(step == TutorialStep::Complete ? TutorialStep::Shot1_Straight : step);
        hint.Update(step, *gm, {1, 0});
        EXPECT_FALSE(hint.Root()->ActiveSelf()) << hud::ToString(step);
    }
    Layout(TutorialStep::Shot1_Straight);
    hint.Update(TutorialStep::Shot1_Straight, *gm, {1, 0});
    // Proves that the hint comes back after the hidden steps, without which the last check would
    // mean nothing.
    ASSERT_TRUE(hint.Root()->ActiveSelf());
    for (sim::PoolBall* b : gm->Balls()) {
        // Ball 1 is the target here. The OR keeps the flag of balls that are already pocketed.
        b->IsPocketed = b->IsPocketed || b->Id == 1;
    }
    hint.Update(TutorialStep::Shot1_Straight, *gm, {1, 0});
    EXPECT_FALSE(hint.Root()->ActiveSelf());
}

TEST_F(TrajectoryHintTest, AnUnknownPocketBecomesTheNearestAndStays) {
    Layout(TutorialStep::Shot1_Straight);
    Controller::HintConfig cfg = *hint.ConfigFor(TutorialStep::Shot1_Straight);
    // No pocket has index 7, so the controller has to pick one by distance from the target
    // position set below, which stands in for the ball's.
    cfg.PocketIndex = 7;
    cfg.UseTargetPosition = true;
    cfg.TargetPosition = {-0.9f, 0.45f};
    hint.Configure(cfg);
    hint.Update(TutorialStep::Shot1_Straight, *gm, {0, 0});
    // The choice is written back into the stored config, which is why ConfigFor shows it after an
    // update.
    EXPECT_EQ(hint.ConfigFor(TutorialStep::Shot1_Straight)->PocketIndex, 0);
    cfg.TargetPosition = {0.9f, -0.45f}; // a new config; the pocket it was given is its own
    // The local cfg still holds 7, so the choice is made afresh and lands at the diagonally
    // opposite corner.
    hint.SetConfigs({{TutorialStep::Shot1_Straight, cfg}});
    hint.Update(TutorialStep::Shot1_Straight, *gm, {0, 0});
    EXPECT_EQ(hint.ConfigFor(TutorialStep::Shot1_Straight)->PocketIndex, 3);
    // By now the stored index is a real pocket, and another update leaves it alone.
    hint.Update(TutorialStep::Shot1_Straight, *gm, {0, 0});
    EXPECT_EQ(hint.ConfigFor(TutorialStep::Shot1_Straight)->PocketIndex, 3);
}

TEST_F(TrajectoryHintTest, AZeroAimCountsAsPlusX) {
    Layout(TutorialStep::Shot1_Straight);
    Controller::HintConfig cfg = *hint.ConfigFor(TutorialStep::Shot1_Straight);
    // The ideal direction now comes from the angle below instead of the drawn path, which makes
    // the difference from the aim easy to work out.
    cfg.UseIdealAngle = true;
    cfg.IdealAngleDegrees = 0.5f;
    hint.Configure(cfg);
    hint.Update(TutorialStep::Shot1_Straight, *gm, {0, 0});
    EXPECT_TRUE(hint.Matched());
    cfg.IdealAngleDegrees = 179.5f; // wraps: -180.5 from +x is far off
    hint.Configure(cfg);
    hint.Update(TutorialStep::Shot1_Straight, *gm, {0, 0});
    EXPECT_FALSE(hint.Matched());
    // This aim points at about -179.999 degrees. The plain difference from 179.5 is about 359.5,
    // which wraps to 0.5 and falls within the tolerance.
    hint.Update(TutorialStep::Shot1_Straight, *gm, {-1, -0.00001f});
    EXPECT_TRUE(hint.Matched());
}

// Rail 2 is the top and 3 the bottom. Both -1 and 9 leave the choice of rail to the function.
struct RailCase {
    Vector2 from, to;
    int forced;
    Vector2 expected;
};

TEST_F(TrajectoryHintTest, RailBouncePointsMirrorTheTarget) {
    // Mirroring {1, 0.2} in the rail x = W gives {2W - 1, 0.2}, and the straight line there from
    // the origin crosses the rail at y = 0.2 * W / (2W - 1). With W = 1.2, say, that is 0.24 /
    // 1.4, about 0.171.
    const RailCase cases[] = {
        {{0, 0}, {1, 0.2f}, -1, {W, 0.2f * W / (2 * W - 1)}}, // automatic: the +x rail
        {{0, 0}, {-1, 0.2f}, -1, {-W, 0.2f * W / (2 * W - 1)}},
        {{0, 0}, {0.2f, 0.5f}, 9, {0.2f * H / (2 * H - 0.5f), H}},
        {{0.5f, 0}, {-0.5f, 0}, 3, {0, -H}},                     // forced bottom rail, halfway by symmetry
        {{0.5f, 0.2f}, {-0.5f, 0.2f}, 2, {0, H}},
    };
    for (const RailCase& c : cases) {
        const Vector2 b = Controller::ComputeRailBouncePoint(c.from, c.to, c.forced);
        EXPECT_NEAR(b.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(b.y, c.expected.y, 1e-5f);
    }
}

TEST_F(TrajectoryHintTest, TheScenesEntriesOverrideTheirStepsOnly) {
    hud::TutorialHintConfigProvider provider;
    provider.ResetToDefaults();
    // Stops the test before the index below is used. The defaults stand in step order, so index 3
    // is step four.
    ASSERT_EQ(provider.configs.size(), 9u);
    Controller::HintConfig step4 = provider.configs[3];
    step4.Enabled = true;
    Controller::HintConfig later = step4;
    later.PocketIndex = 0;
    // Two entries for one step: the later one wins, which its pocket 0 shows.
    provider.configs.push_back(step4);
    provider.configs.push_back(later);
    hint.SetConfigs(provider.ToControllerConfigs());
    EXPECT_TRUE(hint.ConfigFor(TutorialStep::Shot4_TopSpin)->Enabled);
    EXPECT_EQ(hint.ConfigFor(TutorialStep::Shot4_TopSpin)->PocketIndex, 0);
    // Step five is off by default and has no extra entry, so enabling step four must not reach it.
    EXPECT_FALSE(hint.ConfigFor(TutorialStep::Shot5_Distance)->Enabled);
    hint.SetEnabled(TutorialStep::Shot1_Straight, false);
    EXPECT_FALSE(hint.ConfigFor(TutorialStep::Shot1_Straight)->Enabled);
}

} // namespace
