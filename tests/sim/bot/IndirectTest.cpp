/*
 * Checks how the bot finds shots that do not go straight to the target: banks, kicks, combos and
 * kick contacts. The parameterised test loads a prepared table, lets PoolBotPlanner choose a shot
 * and plays the chosen aim again in a simulator of its own. Further tests call DefaultBankPlanner
 * piece by piece, from the rail data over the mirror bounce and the segment check to the functions
 * that judge a bank or combo. Those functions receive the best plan so far and overwrite it only
 * when they find a lower score.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BotFixture.h"
#include "sim/bot/DefaultBankPlanner.h"
#include "sim/bot/PoolBotPlanner.h"
#include "sim/bot/PoolHelper.h"
#include "sim/bot/PoolMiniSimulator.h"

namespace sim {
namespace {

using test::D;
using test::LoadBotFixture;
using test::V;
using C = PoolConstants;
using BankShotType = PoolBotBankPlanner::BankShotType;
using BankPlan = PoolBotBankPlanner::BankPlan;

// Builds a profile in which one level governs all three indirect shot kinds. Target selection is
// separate because it also feeds the path checks and the side pocket limit used further down, so
// it can decide whether a direct shot is found at all.
PoolBotSkillProfile Indirect(SkillLevel targetSelection, SkillLevel indirect) {
    PoolBotSkillProfile p;
    p.TargetSelection = targetSelection;
    p.Aiming = p.SafetyPlay = SkillLevel::Pro;
    p.BankShot = p.KickShot = p.ComboShot = indirect;
    return p;
}

// Searches by id, since a ball's position in the list need not equal its id. Returns nullptr when
// no such ball is in the list.
PoolBall* Ball(PoolGameManager& gm, int id) {
    const auto it = std::find_if(gm.balls.begin(), gm.balls.end(), [id](const PoolBall* b) { return b->Id == id; });
    return it == gm.balls.end() ? nullptr : *it;
}

// One table together with everything the planner must answer for it. The aim is given in raw
// fixed-point units and compared exactly: the bank's {-1022563750, -4171463472} is the unit vector
// (-0.2381, -0.9712).
struct IndirectCase {
    const char* fixture;
    PoolBotSkillProfile profile;
    ShotType type;
    // The same kind of shot in the bank planner's own enum, which the debug record reports
    // separately from the ShotType.
    BankShotType debugType;
    int ball;
    int pocket;
    F64Vec2 aim;
    float reflectX, reflectY; // the bounce point (the contact ball's ghost for a combo) of the construction
    int contactBall;          // the ball the cue ball meets first
};

class IndirectTables : public ::testing::TestWithParam<IndirectCase> {};

TEST_P(IndirectTables, FoundConfirmedAndChosen) {
    const IndirectCase& c = GetParam();
    auto table = LoadBotFixture(c.fixture);
    PoolBotPlanner planner(*table);
    PoolBall* ball = nullptr;
    // Starts at a value that no row expects, because -1 is already the answer for a kick contact.
    // A planner that forgets to set the pocket therefore fails.
    int pocket = -2;
    F64Vec2 aim;
    ShotType type{};
    test::LogCapture log;
    ASSERT_TRUE(planner.TrySelectBotShot(c.profile, ball, pocket, aim, type));
    EXPECT_EQ(type, c.type) << ToString(type);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->Id, c.ball);
    EXPECT_EQ(pocket, c.pocket);
    EXPECT_EQ(aim, c.aim) << aim.RawX << ", " << aim.RawY;

    PoolBotPlanner::BotAimDebug dbg;
    // Has to follow TrySelectBotShot on the same planner, since it describes the decision just
    // made.
    ASSERT_TRUE(planner.TryGetBotAimDebug(dbg));
    EXPECT_TRUE(dbg.IsIndirect);
    EXPECT_EQ(dbg.IndirectShotType, c.debugType);
    // Two millimetres are allowed because the expected points are written with four decimals at
    // most, while the aim above must match to the last bit.
    EXPECT_NEAR(dbg.ReflectionPoint.x().Float(), c.reflectX, 0.002f);
    EXPECT_NEAR(dbg.ReflectionPoint.y().Float(), c.reflectY, 0.002f);
    EXPECT_FALSE(dbg.CandidatePoints->empty());

    // The plan holds in a fresh simulation of the shot at full power.
    PoolMiniSimulator sim(*table);
    // The aim is a unit vector, so multiplying it by MAX_POWER gives the full-strength shot. For a
    // combo the contact ball passed here is not the ball to be potted: the cue ball meets 5, and 3
    // has to drop.
    const auto r = sim.SimulateShot(aim * C::MAX_POWER, c.contactBall, 500);
    EXPECT_TRUE(r.HitTargetBall);
    EXPECT_EQ(r.FirstBallHitId, c.contactBall);
    // Only a combo must also pot its ball and keep the cue ball on the table here; for the other
    // kinds the first contact is what is checked.
    if (c.type == ShotType::Combo) {
        EXPECT_NE(std::find(r.PocketedBallIds.begin(), r.PocketedBallIds.end(), c.ball), r.PocketedBallIds.end());
        EXPECT_FALSE(r.CueBallScratched);
    }
    // The indirect planner logs its own decision line, so the decision is written twice (kick contact once
    // by each of planner and bank planner as well).
    const std::string name = c.type == ShotType::KickContact ? "Kick contact" : ToString(c.type);
    size_t count = 0;
    // Each search resumes one character behind the previous match, so the loop moves forward and
    // ends when nothing more is found.
    for (size_t at = log.lines.find("[BOT-DECISION] " + name); at != std::string::npos;
         at = log.lines.find("[BOT-DECISION] " + name, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u) << log.lines;

    // Same table, same answer.
    auto again = LoadBotFixture(c.fixture);
    // Table and planner are created again, so an answer that depended on something remembered from
    // the first run would show up as a different aim.
    PoolBotPlanner planner2(*again);
    PoolBall* ball2 = nullptr;
    F64Vec2 aim2;
    ASSERT_TRUE(planner2.TrySelectBotShot(c.profile, ball2, pocket, aim2, type));
    EXPECT_EQ(aim2, aim);
}

// The bounce points lie at y = 0.6 or -0.6, where the ball's centre turns round: the cushion at
// 0.667 less the offset of 0.067. A kick contact aims at no pocket, hence -1.
const IndirectCase kIndirectCases[] = {
    {"bank_shot", Indirect(SkillLevel::High, SkillLevel::Pro), ShotType::Bank, BankShotType::Bank, 2, 4,
     {-1022563750, -4171463472}, 0.3023f, -0.6f, 2},
    {"kick_shot", Indirect(SkillLevel::High, SkillLevel::Pro), ShotType::Kick, BankShotType::Kick, 2, 2,
     {-2452010441, 3526242944}, -0.1258f, 0.6f, 2},
    {"combo_shot", Indirect(SkillLevel::Low, SkillLevel::Pro), ShotType::Combo, BankShotType::Combo, 3, 1,
     {3176854415, 2890387685}, 0.6952f, 0.1160f, 5},
    // The bounces off the lower and the upper cushion score the same: the earlier segment (the lower) stays.
    {"kick_contact", Indirect(SkillLevel::Low, SkillLevel::Medium), ShotType::KickContact, BankShotType::KickContact,
     4, -1, {2576980295, -3435973900}, -0.15f, -0.6f, 4},
};

INSTANTIATE_TEST_SUITE_P(Planner, IndirectTables, ::testing::ValuesIn(kIndirectCases));

TEST(DefaultBankPlanner, CombosNeedHighComboSkill) {
    auto table = LoadBotFixture("combo_shot");
    PoolBotSkillProfile p = Indirect(SkillLevel::Low, SkillLevel::Pro);
    // The same table gives a combo when this skill is Pro, as the row above shows, so the lower
    // level alone must rule it out. A shot must still be found, just of another type.
    p.ComboShot = SkillLevel::Medium;
    PoolBotPlanner planner(*table);
    PoolBall* ball = nullptr;
    int pocket = 0;
    F64Vec2 aim;
    ShotType type{};
    ASSERT_TRUE(planner.TrySelectBotShot(p, ball, pocket, aim, type));
    EXPECT_NE(type, ShotType::Combo);
}

TEST(DefaultBankPlanner, StrictlyLowerScoreReplaces) {
    auto table = LoadBotFixture("bank_shot");
    PoolBotPlanner planner(*table);
    DefaultBankPlanner bank(*table, planner);
    const auto rails = bank.BuildRailData();
    const PoolBotSkillProfile profile = Indirect(SkillLevel::High, SkillLevel::Pro);
    // The aim point is computed once and passed to every check, so all rails are judged against
    // the same target.
    const F64Vec2 aimPoint = bank.GetPocketAimPoint(4, profile);
    BankPlan found;
    found.Score = F64::MaxValue;
    // The plan is handed on from rail to rail and ends up with the lowest score. Starting from
    // MaxValue lets the first acceptable bank in.
    for (const auto& rail : rails) {
        bank.CheckBankShot(Ball(*table, 2), 4, aimPoint, rail, profile, found);
    }
    ASSERT_EQ(found.ShotType, BankShotType::Bank);
    ASSERT_NE(found.Score, F64::MaxValue);
    // An equal score does not replace the plan already held.
    BankPlan held;
    held.Score = found.Score;
    // No pocket has this number, so it works as a marker: if it is still there after the loop,
    // nothing has overwritten the plan.
    held.Pocket = 77;
    for (const auto& rail : rails) {
        bank.CheckBankShot(Ball(*table, 2), 4, aimPoint, rail, profile, held);
    }
    EXPECT_EQ(held.Pocket, 77);
    // F64(1) is one raw unit, 1 / 2^32, the smallest possible difference. Being worse by that much
    // is enough for the held plan to be replaced.
    held.Score = found.Score + F64(1);
    for (const auto& rail : rails) {
        bank.CheckBankShot(Ball(*table, 2), 4, aimPoint, rail, profile, held);
    }
    EXPECT_EQ(held.Pocket, 4);
    EXPECT_EQ(held.Score, found.Score);
}

TEST(DefaultBankPlanner, RailData) {
    PoolGameManager gm("Offline");
    PoolBotPlanner planner(gm);
    DefaultBankPlanner bank(gm, planner);
    const auto rails = bank.BuildRailData();
    ASSERT_EQ(rails.size(), 34u);
    // The lower long cushion: inward normal +y, centre line 0.067 inside it.
    EXPECT_EQ(rails[0].Index, 0);
    // 256 raw units are about 0.00000006, which leaves room for the rounding of the square root
    // but not for a wrong direction.
    EXPECT_LT(F64::Abs(rails[0].InwardNormal.y() - F64::One), F64(256)); // unit to the rounding of RSqrt
    EXPECT_EQ(rails[0].InwardNormal.x(), F64());
    EXPECT_EQ(rails[0].PhysicalDist, F64Vec2::Dot(rails[0].R1, rails[0].InwardNormal));
    // The distance is measured from the table centre along the inward normal and is therefore
    // negative: about -0.667 for this cushion. Adding the offset of 0.067 gives a path of the
    // ball's centre at about -0.6.
    EXPECT_LT(F64::Abs(rails[0].PhysicalDist + C::yLine2), F64(256));
    EXPECT_EQ(rails[0].BallCenterOffset, C::BALL_RADIUS + C::fakeBallRadius);
    EXPECT_EQ(rails[0].CenterPathDist, rails[0].PhysicalDist + C::BALL_RADIUS + C::fakeBallRadius);
    for (const auto& r : rails) {
        // Every normal points toward the table centre.
        EXPECT_GE(F64Vec2::Dot(r.InwardNormal, F64Vec2() - (r.R1 + r.R2) / F64::FromInt(2)), F64()) << r.Index;
    }
    EXPECT_EQ(DefaultBankPlanner::FormatVector(V("0.5", "-1.25")), "(0.500,-1.250)");
}

TEST(DefaultBankPlanner, BouncePointChecks) {
    PoolGameManager gm("Offline");
    PoolBotPlanner planner(gm);
    DefaultBankPlanner bank(gm, planner);
    const auto rails = bank.BuildRailData();
    const auto& lower = rails[1]; // (xLine3, -yLine2) .. (xLine2, -yLine2)
    // The line on which a ball's centre runs when it touches this cushion: -0.667 + 0.067 = -0.6.
    const F64 line = -C::yLine2 + C::BALL_RADIUS + C::fakeBallRadius;
    struct Case {
        F64Vec2 point;
        bool ok;
        const char* reason;
    };
    // Each case breaks one condition at most: the second is 0.003 off the line, the third and
    // fourth are on it but beyond either end of the segment.
    const Case cases[] = {
        {F64Vec2(D("0.6"), line), true, "valid"},
        {F64Vec2(D("0.6"), line + D("0.003")), false, "point-not-on-effective-rail-line"},
        {F64Vec2(D("1.3"), line), false, "point-outside-rail-segment"},
        {F64Vec2(D("0.05"), line), false, "point-outside-rail-segment"},
    };
    for (const Case& c : cases) {
        F64 segmentT, lineError;
        std::string reason;
        EXPECT_EQ(bank.IsOnValidRailSegment(c.point, lower, segmentT, lineError, reason), c.ok) << c.reason;
        EXPECT_EQ(reason, c.reason);
    }
    F64 segmentT, lineError;
    std::string reason;
    ASSERT_TRUE(bank.IsOnValidRailSegment(F64Vec2(D("0.6"), line), lower, segmentT, lineError, reason));
    // The parameter is the position along the segment, and the next two checks require it to lie
    // strictly between 0 and 1 for this interior point.
    EXPECT_EQ(segmentT, bank.GetRailSegmentParameter(F64Vec2(D("0.6"), line), lower));
    EXPECT_GT(segmentT, F64());
    EXPECT_LT(segmentT, F64::One);

    // Walk every segment's centre line: points near a pocket and points beyond the outline are never valid.
    bool sawPocket = false, sawOutside = false;
    for (const auto& r : rails) {
        // Takes 21 points per segment, both ends included. The ends matter because that is where
        // pockets come close.
        for (int i = 0; i <= 20; ++i) {
            const F64 t = F64::Ratio(i, 20);
            // Shifting the point inward by the offset puts it on the centre line, so it does not
            // fail the line check before the pocket and outline checks are reached.
            const F64Vec2 p = r.R1 + (r.R2 - r.R1) * t + r.InwardNormal * r.BallCenterOffset;
            bank.IsOnValidRailSegment(p, r, segmentT, lineError, reason);
            if (reason == "point-too-close-to-pocket") {
                sawPocket = true;
            }
            if (reason == "point-outside-table-width" || reason == "point-outside-table-height") {
                sawOutside = true;
            }
            // A valid point must satisfy the limits on its own account, at least 1.2 pocket radii
            // from all pockets and at most 0.05 beyond half the table size, whatever reason the
            // function gave.
            if (reason == "valid") {
                for (const F64Vec3& pocket : gm.pocketPositions) {
                    EXPECT_GE(F64Vec2::DistanceFast(p, pocket.ToVec2()), C::POCKET_RADIUS * D("1.2"));
                }
                EXPECT_LE(F64::Abs(p.x()), C::TABLE_WIDTH / 2 + D("0.05"));
                EXPECT_LE(F64::Abs(p.y()), C::TABLE_HEIGHT / 2 + D("0.05"));
            }
        }
    }
    // Without these two checks the loop could pass without ever having met a rejected point.
    EXPECT_TRUE(sawPocket);
    EXPECT_TRUE(sawOutside);
}

TEST(DefaultBankPlanner, BankBouncingBesideAPocketIsRejected) {
    // Search this table for banks whose mirror bounce lands within 1.2 pocket radii of a pocket or off the
    // outline: CheckBankShot must leave the plan alone for every one of them.
    auto table = LoadBotFixture("bank_shot");
    PoolBotPlanner planner(*table);
    DefaultBankPlanner bank(*table, planner);
    const auto rails = bank.BuildRailData();
    const PoolBotSkillProfile profile = Indirect(SkillLevel::Pro, SkillLevel::Pro);
    int rejected = 0;
    for (PoolBall* ball : table->balls) {
        // The cue ball is no target for a bank.
        if (ball->Id == 0) {
            continue;
        }
        for (int p = 0; p < 6; ++p) {
            const F64Vec2 aimPoint = bank.GetPocketAimPoint(p, profile);
            for (const auto& rail : rails) {
                F64Vec2 bounce, aim;
                if (!DefaultBankPlanner::TryMirrorBounce(ball->Position.ToVec2(), aimPoint, rail, bounce, aim)) {
                    continue;
                }
                F64 segmentT, lineError;
                std::string reason;
                bank.IsOnValidRailSegment(bounce, rail, segmentT, lineError, reason);
                // Only bounces refused for one of these three reasons are of interest. Others,
                // such as points outside the segment, are skipped and do not count.
                if (reason != "point-too-close-to-pocket" && reason != "point-outside-table-width" &&
                    reason != "point-outside-table-height") {
                    continue;
                }
                BankPlan plan;
                // With the score at MaxValue an accepted bank with any lower score would replace
                // the plan, so an unchanged plan means the bank was refused.
                plan.Score = F64::MaxValue;
                bank.CheckBankShot(ball, p, aimPoint, rail, profile, plan);
                EXPECT_EQ(plan.Score, F64::MaxValue);
                EXPECT_EQ(plan.TargetBall, nullptr);
                ++rejected;
            }
        }
    }
    // Makes sure the search has found at least one such bounce; otherwise the checks inside would
    // never have run.
    EXPECT_GT(rejected, 0);
}

TEST(DefaultBankPlanner, ComboThatScratchesIsRejected) {
    auto table = LoadBotFixture("combo_scratch");
    PoolBotPlanner planner(*table);
    DefaultBankPlanner bank(*table, planner);
    const PoolBotSkillProfile profile = Indirect(SkillLevel::Low, SkillLevel::Pro);
    PoolBall* three = Ball(*table, 3);
    PoolBall* five = Ball(*table, 5);
    const F64Vec2 aimPoint = bank.GetPocketAimPoint(1, profile);
    // The combo of the construction: 5 toward 3's ghost ball, the cue ball to 5's ghost ball.
    const F64Vec2 t = three->Position.ToVec2();
    // The ghost position is where the striking ball's centre must be at contact: one diameter
    // behind the target, seen from the pocket. The same step is then repeated for ball 5, with
    // this position as its goal.
    const F64Vec2 h = t - F64Vec2::Normalize(aimPoint - t) * C::BALL_DIAMETER;
    const F64Vec2 c = five->Position.ToVec2();
    const F64Vec2 j = c - F64Vec2::Normalize(h - c) * C::BALL_DIAMETER;
    const F64Vec2 cue = table->cueBall->Position.ToVec2();
    const F64Vec2 u = F64Vec2::Normalize(j - cue);
    // Every geometric test of the combo passes...
    EXPECT_GE(F64Vec2::Dot(u, F64Vec2::Normalize(h - c)), D("0.2"));
    // Each leg ignores the balls that take part in it: the cue ball and 5 on the first, 5 and 3 on
    // the second, and 3 alone on the way to the pocket.
    EXPECT_TRUE(PoolHelper::IsDirectSegmentClear(*table, cue, j, 0, 5, profile.TargetSelection));
    EXPECT_FALSE(PoolHelper::IsSegmentBlockedByBalls(*table, c, t, 5, 3, profile.TargetSelection));
    EXPECT_FALSE(PoolHelper::IsSegmentBlockedByBalls(*table, t, aimPoint, 3, -1, profile.TargetSelection));
    EXPECT_TRUE(bank.IsSidePocketAngleAcceptable(1, t, aimPoint, profile));
    // ...and the simulation pots the target, but the cue ball follows.
    PoolMiniSimulator sim(*table);
    const auto r = sim.SimulateShot(u * C::MAX_POWER, 5, 500);
    EXPECT_EQ(r.FirstBallHitId, 5);
    EXPECT_NE(std::find(r.PocketedBallIds.begin(), r.PocketedBallIds.end(), 3), r.PocketedBallIds.end());
    // The scratch is the one thing wrong with this shot. Together with the passed checks above it
    // shows that the refusal below comes from the simulation and not from the geometry.
    EXPECT_TRUE(r.CueBallScratched);

    BankPlan plan;
    plan.Score = F64::MaxValue;
    bank.CheckComboShot(three, 1, aimPoint, profile, plan);
    EXPECT_EQ(plan.Score, F64::MaxValue);
    EXPECT_EQ(plan.ContactBall, nullptr);
}

TEST(DefaultBankPlanner, SidePocketApproach) {
    PoolGameManager gm("Offline");
    PoolBotPlanner planner(gm);
    DefaultBankPlanner bank(gm, planner);
    PoolBotSkillProfile p;
    // Side pocket 4's aim point; a ball 30 degrees off straight on.
    const F64Vec2 a = bank.GetPocketAimPoint(4, p);
    const F64 rad = 30 * F64::Pi / F64::FromInt(180);
    // Straight on to this pocket is along the y axis, so the ball is placed 0.5 away and turned by
    // 30 degrees: (0.25, -0.433) from the aim point. That lies between the two limits of 25 and 35
    // degrees.
    const F64Vec2 ball = a + F64Vec2(F64::Sin(rad), -F64::Cos(rad)) * D("0.5");
    p.TargetSelection = SkillLevel::Medium; // 25 degrees
    EXPECT_FALSE(bank.IsSidePocketAngleAcceptable(4, ball, a, p));
    p.TargetSelection = SkillLevel::High; // 35 degrees
    EXPECT_TRUE(bank.IsSidePocketAngleAcceptable(4, ball, a, p));
    // A ball already on the aim point has no direction of approach, and this counts as acceptable.
    EXPECT_TRUE(bank.IsSidePocketAngleAcceptable(4, a, a, p));
    // Zero aim point direction: accepted.
    EXPECT_TRUE(bank.IsSidePocketAngleAcceptable(0, ball, F64Vec2(), p));
}

TEST(PoolBotBankPlanner, BaseFindsNoKickContact) {
    struct Base : PoolBotBankPlanner {
        using PoolBotBankPlanner::PoolBotBankPlanner;
        // Overridden only so that the class can be instantiated. TryFindKickContactPlan is left
        // alone, because its inherited behaviour is what is tested.
        bool TryFindBestIndirectPlan(const PoolBotSkillProfile&, F64, PoolBall*&, int&, F64Vec2&, BankPlan&) override {
            return false;
        }
    };
    PoolGameManager gm("Offline");
    PoolBotPlanner planner(gm);
    Base base(gm, planner);
    // Ball, aim and pocket all start with values other than their empty ones, so the checks below
    // prove that the base class resets its outputs even when it returns false.
    PoolBall* ball = gm.cueBall;
    F64Vec2 aim(1, 2);
    BankPlan plan;
    plan.Pocket = 3;
    EXPECT_FALSE(base.TryFindKickContactPlan(PoolBotSkillProfile(), ball, aim, plan));
    EXPECT_EQ(ball, nullptr);
    EXPECT_EQ(aim, F64Vec2());
    EXPECT_EQ(plan.Pocket, 0);
}

} // namespace
} // namespace sim
