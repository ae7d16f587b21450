#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BotFixture.h"
#include "sim/bot/PoolBotBreakPlanner.h"
#include "sim/bot/PoolBotPlanner.h"
#include "sim/bot/PoolBotSafetyPlanner.h"

namespace sim {
namespace {

using test::D;
using test::LoadBotFixture;
using test::V;
using C = PoolConstants;

PoolBotSkillProfile Profile(SkillLevel all) {
    PoolBotSkillProfile p;
    p.TargetSelection = p.PocketSelection = p.Aiming = p.Spin = p.Power = p.PatternPlay = p.SafetyPlay = p.BankShot =
        p.KickShot = p.ComboShot = all;
    return p;
}

// The direct-shot profile: indirect plans closed, so the cascade runs direct, contact, safety, desperation.
PoolBotSkillProfile Direct(SkillLevel targetSelection, SkillLevel safety = SkillLevel::Medium) {
    PoolBotSkillProfile p = Profile(SkillLevel::Medium);
    p.TargetSelection = targetSelection;
    p.SafetyPlay = safety;
    p.BankShot = p.KickShot = p.ComboShot = SkillLevel::Off;
    return p;
}

struct Decision {
    bool ok = false;
    int ball = -1;
    int pocket = -2;
    F64Vec2 aim;
    ShotType type = ShotType::Direct;
};

Decision Decide(PoolGameManager& gm, const PoolBotSkillProfile& profile) {
    PoolBotPlanner planner(gm);
    PoolBall* ball = nullptr;
    Decision d;
    d.ok = planner.TrySelectBotShot(profile, ball, d.pocket, d.aim, d.type);
    d.ball = ball != nullptr ? ball->Id : -1;
    return d;
}

struct FixtureCase {
    const char* fixture;
    PoolBotSkillProfile profile;
    bool ok;
    ShotType type;
    int ball;
    int pocket;
    F64Vec2 aim;      // raw, as every peer computes it
    float aimX, aimY; // the direction the table was built around
};

class FixtureTables : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTables, ChoosesTheStageBallPocketAndAimOfTheConstruction) {
    const FixtureCase& c = GetParam();
    auto table = LoadBotFixture(c.fixture);
    const Decision d = Decide(*table, c.profile);
    EXPECT_EQ(d.ok, c.ok);
    EXPECT_EQ(d.type, c.type) << ToString(d.type);
    EXPECT_EQ(d.ball, c.ball);
    EXPECT_EQ(d.pocket, c.pocket);
    EXPECT_EQ(d.aim.RawX, c.aim.RawX);
    EXPECT_EQ(d.aim.RawY, c.aim.RawY);
    EXPECT_NEAR(d.aim.x().Float(), c.aimX, 2e-3f);
    EXPECT_NEAR(d.aim.y().Float(), c.aimY, 2e-3f);

    // The same table and profile always give the same answer, on a fresh table and on the same one.
    auto again = LoadBotFixture(c.fixture);
    for (PoolGameManager* gm : {static_cast<PoolGameManager*>(again.get()), static_cast<PoolGameManager*>(table.get())}) {
        const Decision e = Decide(*gm, c.profile);
        EXPECT_EQ(e.ok, d.ok);
        EXPECT_EQ(e.type, d.type);
        EXPECT_EQ(e.ball, d.ball);
        EXPECT_EQ(e.pocket, d.pocket);
        EXPECT_EQ(e.aim, d.aim);
    }
}

const FixtureCase kFixtureCases[] = {
    // Cue ball, ball 3 and pocket 3's aim point on one line.
    {"straight_pot", Direct(SkillLevel::Medium), true, ShotType::Direct, 3, 3, {3176907555, -2890329179}, 0.7397f,
     -0.6730f},
    // Weak selection: no pot search, but the contact stage still tries the nearest pocket.
    {"straight_pot", Direct(SkillLevel::Off), true, ShotType::Contact, 3, 3, {3176907555, -2890329179}, 0.7397f,
     -0.6730f},
    // Stripe 13 on the object-ball path: the pot is refused, the same line is still a legal contact.
    {"blocked_pot", Direct(SkillLevel::Medium), true, ShotType::Contact, 3, 3, {3176907555, -2890329179}, 0.7397f,
     -0.6730f},
    // Cut of about 84 degrees into pocket 3 (and pocket 5 too steep): contact, keeping pocket 3.
    {"cut_beyond_limit", Direct(SkillLevel::Medium), true, ShotType::Contact, 2, 3, {-352006175, -4280518186},
     -0.0820f, -0.9966f},
    // 45 degrees off straight on at side pocket 4: too steep for Medium (40), inside High's 50.
    {"side_pocket_steep", Direct(SkillLevel::Medium), true, ShotType::Contact, 5, 1, {-3376700976, 2654173042},
     -0.7862f, 0.6180f},
    {"side_pocket_steep", Direct(SkillLevel::High), true, ShotType::Direct, 5, 4, {-3037000513, 3037000514}, -0.7071f,
     0.7071f},
    // On the black: the black is the only legal target.
    {"black_only", Direct(SkillLevel::Medium), true, ShotType::Direct, 8, 0, {-3176834879, 2890409007}, -0.7397f,
     0.6730f},
    // Open table with only the black: nothing is legal.
    {"black_only_open", Direct(SkillLevel::Medium), false, ShotType::Direct, -1, -1, {0, 0}, 0.0f, 0.0f},
    // Ball 1's short cut would scratch in pocket 1: the longer pot of ball 6 is chosen.
    {"scratch_prone", Direct(SkillLevel::Medium), true, ShotType::Direct, 6, 0, {-3640943591, 2278217251}, -0.8477f,
     0.5304f},
    // No pot and no contact through the ghost ball: a full-ball safety.
    {"safety_only", Direct(SkillLevel::Low, SkillLevel::Medium), true, ShotType::Safety, 4, -1,
     {3498106208, -2491986570}, 0.8145f, -0.5802f},
    // Without safety skill the same table ends in a desperation contact round the ball.
    {"safety_only", Direct(SkillLevel::Low, SkillLevel::Low), true, ShotType::Desperation, 4, 0,
     {3000410463, -3073155025}, 0.6986f, -0.7155f},
};

INSTANTIATE_TEST_SUITE_P(Planner, FixtureTables, ::testing::ValuesIn(kFixtureCases));

TEST(PoolBotPlanner, IndirectStageOnlyAboveMedium) {
    // Indirect skills at Medium keep the stage closed: the blocked pot ends as a contact.
    PoolBotSkillProfile p = Direct(SkillLevel::Medium);
    p.BankShot = p.KickShot = p.ComboShot = SkillLevel::Medium;
    auto table = LoadBotFixture("blocked_pot");
    EXPECT_EQ(Decide(*table, p).type, ShotType::Contact);
    // One indirect skill above Medium opens it, and a kick of ball 3 into pocket 2 comes before the contact.
    p.KickShot = SkillLevel::High;
    const Decision d = Decide(*table, p);
    EXPECT_EQ(d.type, ShotType::Kick);
    EXPECT_EQ(d.ball, 3);
    EXPECT_EQ(d.pocket, 2);
}

TEST(PoolBotPlanner, DirectPotLogLine) {
    auto table = LoadBotFixture("straight_pot");
    test::LogCapture log;
    Decide(*table, Direct(SkillLevel::Medium));
    EXPECT_NE(log.lines.find("[BOT_SIM] sn:3 state:OpenTable turn:1 [BOT-DECISION] Direct pot -> ball 3 into pocket 3 "
                             "(score 0.813)\n"),
              std::string::npos)
        << log.lines;
}

TEST(PoolBotPlanner, LogsAreGated) {
    auto table = LoadBotFixture("straight_pot");
    PoolBotPlanner planner(*table);
    planner.botSimLogs = false;
    test::LogCapture log;
    PoolBall* ball = nullptr;
    int pocket = 0;
    F64Vec2 aim;
    ShotType type{};
    ASSERT_TRUE(planner.TrySelectBotShot(Direct(SkillLevel::Medium), ball, pocket, aim, type));
    EXPECT_EQ(log.lines, "");
}

TEST(PoolBotPlanner, BreakOnShotZero) {
    for (SkillLevel aiming : {SkillLevel::Medium, SkillLevel::High}) {
        PoolGameManager gm("Offline");
        PoolBotPlanner planner(gm);
        PoolBotSkillProfile p = Profile(SkillLevel::Medium);
        p.Aiming = aiming;
        test::LogCapture log;
        PoolBall* ball = nullptr;
        int pocket = 0;
        F64Vec2 aim;
        ShotType type{};
        ASSERT_TRUE(planner.TrySelectBotShot(p, ball, pocket, aim, type));
        EXPECT_EQ(type, ShotType::Break);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->Id, 11); // the front ball of the rack
        EXPECT_EQ(pocket, -1);
        const F64Vec2 cue = gm.cueBall->Position.ToVec2();
        const F64Vec2 k = F64Vec2::Normalize(ball->Position.ToVec2() - cue);
        if (aiming == SkillLevel::Medium) {
            EXPECT_EQ(planner.LastBreakStrategy(), BreakStrategy::DirectHead);
            EXPECT_NE(log.lines.find("[BOT] sn:0 [BOT-DECISION] Break (DirectHead) -> ball 11"), std::string::npos);
            // The first draw of seed 20122 is 0.696: the error lies to the left of the line, within the
            // amplitude 0.45 * (1.5 R - 0.005) + 0.005 at the apex.
            const F64 cross = k.x() * aim.y() - k.y() * aim.x();
            EXPECT_GT(cross, F64());
            const F64 dist = F64Vec2::Distance(cue, ball->Position.ToVec2());
            const float sideways = (cross * dist).Float();
            const float amplitude = 0.45f * (C::BALL_RADIUS.Float() * 1.5f - 0.005f) + 0.005f;
            EXPECT_NEAR(sideways, 0.3926f * amplitude, 2e-4f);
        } else {
            EXPECT_EQ(planner.LastBreakStrategy(), BreakStrategy::IndirectRail);
            EXPECT_NE(log.lines.find("Break (IndirectRail) -> ball 11"), std::string::npos);
            EXPECT_LT(aim.y(), F64()); // toward the y = -(H / 2 - R) cushion line
        }
        // Always the same break.
        PoolGameManager gm2("Offline");
        PoolBotPlanner planner2(gm2);
        PoolBall* ball2 = nullptr;
        F64Vec2 aim2;
        ASSERT_TRUE(planner2.TrySelectBotShot(p, ball2, pocket, aim2, type));
        EXPECT_EQ(aim2, aim);
    }
}

TEST(PoolBotBreakPlanner, OnlyOnShotZero) {
    PoolGameManager gm("Offline");
    gm.shotNumber = 1;
    PoolBotBreakPlanner breaker(gm);
    PoolBall* ball = reinterpret_cast<PoolBall*>(1);
    int pocket = 0;
    F64Vec2 aim(1, 1);
    ShotType type = ShotType::Direct;
    EXPECT_FALSE(breaker.TrySelectBreakShot(Profile(SkillLevel::Pro), ball, pocket, aim, type));
    EXPECT_EQ(ball, nullptr);
    EXPECT_EQ(pocket, -1);
    EXPECT_EQ(aim, F64Vec2());
    EXPECT_EQ(type, ShotType::Break);
    EXPECT_EQ(breaker.LastStrategy, BreakStrategy::DirectHead);
}

TEST(PoolBotBreakPlanner, ErrorScaleAndFloatConversion) {
    EXPECT_EQ(PoolBotBreakPlanner::Skill01(SkillLevel::Off), 1.0f);
    EXPECT_EQ(PoolBotBreakPlanner::Skill01(SkillLevel::Low), 0.8f);
    EXPECT_EQ(PoolBotBreakPlanner::Skill01(SkillLevel::Medium), 0.45f);
    EXPECT_EQ(PoolBotBreakPlanner::Skill01(SkillLevel::High), 0.2f);
    EXPECT_EQ(PoolBotBreakPlanner::Skill01(SkillLevel::Pro), 0.05f);
    EXPECT_EQ(PoolBotBreakPlanner::Skill01(static_cast<SkillLevel>(7)), 0.05f);
    EXPECT_EQ(PoolBotBreakPlanner::Skill01(static_cast<SkillLevel>(-1)), 1.0f);
    EXPECT_EQ(PoolBotBreakPlanner::FromFloat(0.5f).Raw, 1LL << 31);
    EXPECT_EQ(PoolBotBreakPlanner::FromFloat(-0.25f).Raw, -(1LL << 30));
    EXPECT_EQ(PoolBotBreakPlanner::FromFloat(INFINITY).Raw, INT64_MIN);
}

TEST(PoolBotPlanner, LegalTargets) {
    test::BotTestTable t;
    t.Add(0, V("0", "0"));
    for (int id : {2, 8, 9, 12}) {
        t.Add(id, V("0.1", "0.1") * F64::FromInt(id));
    }
    t.players = {PoolPlayer(ColorType::Solids, "a", 1, true), PoolPlayer(ColorType::Stripes, "b", 2, false)};
    t.turnPlayer = &t.players[0];
    PoolBotPlanner planner(t);
    const auto ids = [](const std::vector<PoolBall*>& balls) {
        std::vector<int> out;
        for (const PoolBall* b : balls) {
            out.push_back(b->Id);
        }
        return out;
    };
    t.state = "OpenTable";
    EXPECT_EQ(ids(planner.GetLegalTargetBallsForCurrentTurn()), (std::vector<int>{2, 9, 12}));
    t.state = "Decided";
    EXPECT_EQ(ids(planner.GetLegalTargetBallsForCurrentTurn()), (std::vector<int>{2}));
    EXPECT_EQ(planner.GetOtherPlayer(), &t.players[1]);
    EXPECT_EQ(ids(planner.GetLegalTargetBallsForPlayer(planner.GetOtherPlayer())), (std::vector<int>{9, 12}));
    t.players[0].colorType = ColorType::Black;
    EXPECT_EQ(ids(planner.GetLegalTargetBallsForCurrentTurn()), (std::vector<int>{8}));
    t.state = "GameOver";
    EXPECT_EQ(ids(planner.GetLegalTargetBallsForCurrentTurn()), (std::vector<int>{2, 8, 9, 12}));
    t.balls[1]->IsPocketed = true;
    EXPECT_EQ(ids(planner.GetLegalTargetBallsForCurrentTurn()), (std::vector<int>{8, 9, 12}));
    t.turnPlayer = &t.players[1];
    EXPECT_EQ(planner.GetOtherPlayer(), &t.players[0]);
    t.state = "Decided";
    t.turnPlayer = nullptr;
    EXPECT_TRUE(planner.GetLegalTargetBallsForCurrentTurn().empty());
}

TEST(PoolBotPlanner, NearestPockets) {
    test::BotTestTable t;
    t.Add(0, V("0", "0"));
    PoolBall* b = t.Add(3, V("0.9", "-0.4"));
    PoolBotPlanner planner(t);
    std::array<int, 6> out{};
    EXPECT_EQ(planner.GetKNearestPocketIndicesToBall(b, 4, out), 4);
    EXPECT_EQ((std::vector<int>(out.begin(), out.begin() + 4)), (std::vector<int>{3, 5, 1, 4}));
    EXPECT_EQ(planner.GetKNearestPocketIndicesToBall(b, 9, out), 6);
    EXPECT_EQ(planner.GetKNearestPocketIndicesToBall(b, -1, out), 0);
    EXPECT_EQ((std::vector<int>(out.begin(), out.end())), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(planner.GetNearestPocketIndexToBall(b), 3);
    EXPECT_EQ(planner.GetNearestToCueFromList({}), nullptr);
    PoolBall* near = t.Add(5, V("0.1", "0"));
    PoolBall* tie = t.Add(6, V("-0.1", "0"));
    EXPECT_EQ(planner.GetNearestToCueFromList({b, near, tie}), near);
    EXPECT_EQ(planner.GetNearestToCueFromList({tie, near}), tie);
}

TEST(PoolBotPlanner, MapsIndirectTypes) {
    using B = PoolBotBankPlanner::BankShotType;
    EXPECT_EQ(PoolBotPlanner::MapBankShotType(B::Bank), ShotType::Bank);
    EXPECT_EQ(PoolBotPlanner::MapBankShotType(B::Kick), ShotType::Kick);
    EXPECT_EQ(PoolBotPlanner::MapBankShotType(B::Combo), ShotType::Combo);
    EXPECT_EQ(PoolBotPlanner::MapBankShotType(B::KickContact), ShotType::KickContact);
    EXPECT_EQ(PoolBotPlanner::MapBankShotType(static_cast<B>(9)), ShotType::Direct);
}

TEST(EvaluateGhostPlan, StrictAndLenientCut) {
    auto table = LoadBotFixture("cut_beyond_limit");
    PoolBotPlanner planner(*table);
    PoolBall* two = table->balls[1];
    ASSERT_EQ(two->Id, 2);
    const F64Vec2 cue = table->cueBall->Position.ToVec2();
    F64 best = F64::MaxValue;
    PoolBall* ball = nullptr;
    int pocket = -1;
    F64Vec2 aim;
    planner.EvaluateGhostPlan(cue, two, 3, Direct(SkillLevel::Medium), true, best, ball, pocket, aim);
    EXPECT_EQ(ball, nullptr);
    EXPECT_EQ(best, F64::MaxValue);
    planner.EvaluateGhostPlan(cue, two, 3, Direct(SkillLevel::Medium), false, best, ball, pocket, aim);
    EXPECT_EQ(ball, two);
    EXPECT_EQ(pocket, 3);
    PoolBotPlanner::BotAimDebug dbg;
    ASSERT_TRUE(planner.TryGetBotAimDebug(dbg));
    const F64Vec2 n = F64Vec2::Normalize(dbg.PocketAimPos - dbg.BallPos);
    const F64 cutDot = F64Vec2::Dot(aim, n);
    EXPECT_NEAR(cutDot.Float(), 0.1f, 0.002f);
    // The lenient weights: 0.4, 0.2 and (1 - cutDot) * 0.2.
    const F64 expected = F64Vec2::Distance(cue, dbg.GhostPos) * D("0.4") +
                         F64Vec2::Distance(dbg.BallPos, dbg.PocketAimPos) * D("0.2") + (F64::One - cutDot) * D("0.2");
    EXPECT_EQ(best, expected);
    // A worse pair never replaces the best.
    const F64 kept = best;
    planner.EvaluateGhostPlan(cue, two, 5, Direct(SkillLevel::Pro), false, best, ball, pocket, aim);
    EXPECT_EQ(best, kept);
    EXPECT_EQ(pocket, 3);
}

TEST(EvaluateGhostPlan, BlackGuardsItsPocketInStrictModeOnly) {
    auto table = LoadBotFixture("straight_pot");
    PoolBall* black = table->ball8;
    const F64Vec3 p3 = table->pocketPositions[3];
    // Two pocket radii from pocket 3's centre, off the pot line.
    black->Position = F64Vec3(p3.x() - 2 * p3.z(), p3.y() + F64::FromDecimal4("0.01"), F64());
    PoolBotPlanner planner(*table);
    PoolBall* three = table->balls[1];
    ASSERT_EQ(three->Id, 3);
    const F64Vec2 cue = table->cueBall->Position.ToVec2();
    F64 best = F64::MaxValue;
    PoolBall* ball = nullptr;
    int pocket = -1;
    F64Vec2 aim;
    planner.EvaluateGhostPlan(cue, three, 3, Direct(SkillLevel::Medium), true, best, ball, pocket, aim);
    EXPECT_EQ(ball, nullptr);
    planner.EvaluateGhostPlan(cue, three, 3, Direct(SkillLevel::Medium), false, best, ball, pocket, aim);
    EXPECT_EQ(ball, three);
    // The black itself may still be potted there.
    best = F64::MaxValue;
    ball = nullptr;
    black->Position = F64Vec3(D("0.9"), D("-0.3"), F64());
    three->Position = F64Vec3(p3.x() - 2 * p3.z(), p3.y() + F64::FromDecimal4("0.05"), F64());
    table->cueBall->Position = F64Vec3(D("0.3"), D("0.1"), F64());
    planner.EvaluateGhostPlan(table->cueBall->Position.ToVec2(), black, 3, Direct(SkillLevel::Medium), true, best,
                              ball, pocket, aim);
    EXPECT_EQ(ball, black);
}

TEST(EvaluateGhostPlan, LenientModeWarnsOfTheBlackOnTheObjectPath) {
    auto table = LoadBotFixture("blocked_pot");
    PoolBall* thirteen = table->balls[3]; // sorted by id: 0, 3, 8, 13
    ASSERT_EQ(thirteen->Id, 13);
    // The black takes the blocker's place on the path of ball 3 to pocket 3.
    table->ball8->Position = thirteen->Position;
    thirteen->Position = F64Vec3(D("-1.0"), D("0.4"), F64());
    PoolBotPlanner planner(*table);
    test::LogCapture log;
    F64 best = F64::MaxValue;
    PoolBall* ball = nullptr;
    int pocket = -1;
    F64Vec2 aim;
    planner.EvaluateGhostPlan(table->cueBall->Position.ToVec2(), table->balls[1], 3, Direct(SkillLevel::Medium), false,
                              best, ball, pocket, aim);
    EXPECT_EQ(ball, table->balls[1]);
    EXPECT_EQ(log.lines,
              "Be Carefull about this shot !!! Risk of sending ball 8 and lose ! we should handle it later\n");
}

TEST(EvaluateGhostPlan, ScratchThroughAPocketCentreIsRejected) {
    auto table = LoadBotFixture("scratch_prone");
    PoolBotPlanner planner(*table);
    PoolBall* one = table->balls[1];
    ASSERT_EQ(one->Id, 1);
    const F64Vec2 cue = table->cueBall->Position.ToVec2();
    F64 best = F64::MaxValue;
    PoolBall* ball = nullptr;
    int pocket = -1;
    F64Vec2 aim;
    planner.EvaluateGhostPlan(cue, one, 3, Direct(SkillLevel::Medium), true, best, ball, pocket, aim);
    EXPECT_EQ(ball, nullptr);
    // The reason: the tangent line from the ghost position runs over pocket 1's centre.
    F64Vec2 aimPoint;
    F64 arcMin, arcMax;
    ASSERT_TRUE(planner.TryGetPocketAimPoint(3, Direct(SkillLevel::Medium), aimPoint, arcMin, arcMax));
    const F64Vec2 b = one->Position.ToVec2();
    const F64Vec2 ghost = b - F64Vec2::Normalize(aimPoint - b) * (2 * C::BALL_RADIUS);
    const F64Vec2 exit = PoolBotPlanner::ComputeCueBallExitDirection(cue, ghost, b);
    const auto s = planner.AnalyzeCueScratchRisk(cue, ghost, exit, F64::FromInt(10));
    EXPECT_TRUE(s.IsRisky);
    EXPECT_EQ(s.ClosestPocketIdx, 1);
    EXPECT_GT(s.RiskScore, D("0.85"));
    // A full-ball hit has no exit line and no risk.
    const auto none = planner.AnalyzeCueScratchRisk(cue, ghost, F64Vec2(), F64::FromInt(10));
    EXPECT_FALSE(none.IsRisky);
    EXPECT_EQ(none.ClosestPocketIdx, -1);
    EXPECT_EQ(none.ClosestDistSq, F64::MaxValue);
    EXPECT_EQ(none.RiskScore, F64());
}

TEST(PoolBotPlanner, SafetyLimitFollowsSafetySkill) {
    // Two more stripes in plain view of where the cue ball stops: two options for the opponent.
    for (SkillLevel safety : {SkillLevel::Medium, SkillLevel::High, SkillLevel::Pro}) {
        auto table = LoadBotFixture("safety_only");
        table->Add(10, V("1.0", "0.4"));
        table->Add(11, V("0.6", "-0.5"));
        PoolBotPlanner planner(*table);
        PoolBall* ball = nullptr;
        F64Vec2 aim;
        PoolBotSafetyPlanner::SafetyPlan plan;
        PoolBotSafetyPlanner safetyPlanner(*table);
        ASSERT_TRUE(safetyPlanner.TryFindBestSafetyPlan(Direct(SkillLevel::Low, safety), ball, aim, plan));
        ASSERT_GE(plan.OpponentOptions, 2);
        ASSERT_LE(plan.OpponentOptions, 3);
        const Decision d = Decide(*table, Direct(SkillLevel::Low, safety));
        const int limit = safety == SkillLevel::Medium ? 1 : safety == SkillLevel::High ? 2 : 3;
        EXPECT_EQ(d.type, plan.OpponentOptions <= limit ? ShotType::Safety : ShotType::Desperation)
            << static_cast<int>(safety) << " options " << plan.OpponentOptions;
    }
}

TEST(PoolBotPlanner, FallbackWhenEveryLineIsBlocked) {
    // The cue ball boxed in by a tight ring of stripes; the only solid sits far away.
    test::BotTestTable t;
    t.Add(0, V("0", "0"));
    int id = 9;
    for (const char* xy : {"0.075,0", "-0.075,0", "0,0.075", "0,-0.075", "0.053,0.053", "-0.053,0.053", "0.053,-0.053",
                           "-0.053,-0.053"}) {
        const std::string s(xy);
        const size_t comma = s.find(',');
        t.Add(id++, V(s.substr(0, comma).c_str(), s.substr(comma + 1).c_str()));
    }
    t.Add(2, V("0.8", "0.3"));
    t.players = {PoolPlayer(ColorType::Solids, "a", 1, true), PoolPlayer(ColorType::Stripes, "b", 2, false)};
    t.turnPlayer = &t.players[0];
    t.state = "Decided";
    t.shotNumber = 5;
    test::LogCapture log;
    const Decision d = Decide(t, Direct(SkillLevel::Pro, SkillLevel::Pro));
    EXPECT_EQ(d.type, ShotType::Desperation);
    EXPECT_EQ(d.ball, 2);
    EXPECT_EQ(d.pocket, 1);
    EXPECT_EQ(d.aim, F64Vec2::Normalize(V("0.8", "0.3")));
    EXPECT_NE(log.lines.find("[BOT-DECISION] Fallback -> ball 2 (no clear contact, may foul)"), std::string::npos);
}

TEST(PoolBotPlanner, PlacementScoreAndDebugRecord) {
    auto table = LoadBotFixture("straight_pot");
    PoolBotPlanner planner(*table);
    PoolBotPlanner::BotAimDebug dbg;
    EXPECT_FALSE(planner.TryGetBotAimDebug(dbg));
    EXPECT_EQ(dbg.CandidatePoints, nullptr);
    PoolBall* three = table->balls[1];
    F64 score;
    ASSERT_TRUE(planner.TryEvaluatePlacementPos(table->cueBall->Position.ToVec2(), three, 3, Direct(SkillLevel::Medium),
                                                score));
    EXPECT_LT(score, F64::FromInt(1));
    ASSERT_TRUE(planner.TryGetBotAimDebug(dbg));
    EXPECT_FALSE(dbg.IsIndirect);
    EXPECT_EQ(dbg.BallId, 3);
    EXPECT_EQ(dbg.PocketIdx, 3);
    EXPECT_EQ(dbg.PocketRadius, C::POCKET_RADIUS);
    EXPECT_EQ(dbg.PocketCenterPos, table->pocketPositions[3].ToVec2());
    // The ghost ball stands one diameter off, to the rounding of the unit vector.
    EXPECT_LT(F64::Abs(F64Vec2::Distance(dbg.GhostPos, dbg.BallPos) - 2 * C::BALL_RADIUS), F64(64));
    // A spot behind the pocket's jaws, on the far side of the ball: the cut is impossible.
    EXPECT_FALSE(planner.TryEvaluatePlacementPos(V("1.2", "-0.6"), three, 3, Direct(SkillLevel::Medium), score));
    EXPECT_EQ(score, F64::MaxValue);
    EXPECT_FALSE(planner.TryEvaluatePlacementPos(V("1.2", "-0.6"), nullptr, 3, Direct(SkillLevel::Medium), score));

    for (int i = 0; i < 501; ++i) {
        planner.AddCandidatePoint(V("0.1", "0.1"));
    }
    ASSERT_TRUE(planner.TryGetBotAimDebug(dbg));
    EXPECT_EQ(dbg.CandidatePoints->size(), 501u);
    planner.AddCandidatePoint(V("0.2", "0.2"));
    EXPECT_EQ(dbg.CandidatePoints->size(), 1u); // the live list, emptied past 500
}

TEST(TraceTrajectory, StopsAndBounces) {
    using S = PoolBotSafetyPlanner;
    const auto slow = S::TraceTrajectory(V("0.1", "0.2"), V("1", "0"), D("0.005"));
    EXPECT_EQ(slow.EndPos, V("0.1", "0.2"));
    EXPECT_FALSE(slow.HitRail);
    const auto still = S::TraceTrajectory(V("0.1", "0.2"), F64Vec2(), D("1"));
    EXPECT_EQ(still.EndPos, V("0.1", "0.2"));
    // A fast ball along the table: it would bounce again and again; the trace ends at the third bounce.
    const auto fast = S::TraceTrajectory(V("0", "0"), V("1", "0"), D("20"));
    EXPECT_TRUE(fast.HitRail);
    EXPECT_EQ(fast.Bounces, 3);
    const F64 maxX = C::TABLE_WIDTH / 2 - C::BALL_RADIUS;
    EXPECT_LE(F64::Abs(fast.EndPos.x()), maxX);
    EXPECT_GT(F64::Abs(fast.EndPos.x()), maxX - D("0.2")); // just off a short cushion
    // Slow enough to die before any cushion.
    const auto soft = S::TraceTrajectory(V("0", "0"), V("0", "1"), D("0.3"));
    EXPECT_FALSE(soft.HitRail);
    EXPECT_GT(soft.EndPos.y(), D("0.3"));
    EXPECT_LT(soft.EndPos.y(), D("0.45"));
}

} // namespace
} // namespace sim
