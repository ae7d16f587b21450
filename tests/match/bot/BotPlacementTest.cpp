// The bot's cue ball in hand: where it goes, the drag that takes it there, and a drag through a disconnection.
#include "tests/match/bot/BotRig.h"

#include "engine/core/Random.h"
#include "sim/table/PoolConstants.h"

namespace match::testing {
namespace {

using sim::SkillLevel;
using C = sim::PoolConstants;
using engine::Vector2;

class BotPlacementTest : public BotRig {
protected:
    BotPlacementModule& Placement() { return bot->Placement(); }
    // The limit is given in seconds at 60 frames each, so the default of 30 allows 1800 frames.
    void Run(engine::Routine routine, double seconds = 30) {
        engine::RoutineHandle handle = owner->StartRoutine(std::move(routine));
        ASSERT_TRUE(RunUntil([&] { return !handle.IsRunning(); }, static_cast<int>(seconds * 60)));
    }
    Vector2 CueBall() { return {Table().cueBall->Position.X().Float(), Table().cueBall->Position.Y().Float()}; }
};

TEST_F(BotPlacementTest, SettingsFollowTheTargetSelectionSkill) {
    const struct {
        SkillLevel level;
        int waypoints;
        float maxSpeed;
        float thinkMax;
        float overshoot1;
    } cases[] = {
        {SkillLevel::Off, 8, 0.25f, 0.5f, 0.2f},
        {SkillLevel::Low, 8, 0.725f - 0.475f * 0.8f, 0.15f + 0.35f * 0.8f, 0.04f + 0.16f * 0.8f},
        {SkillLevel::Medium, 8, 0.725f - 0.475f * 0.45f, 0.15f + 0.35f * 0.45f, 0.04f + 0.16f * 0.45f},
        {SkillLevel::High, 6, 0.725f - 0.475f * 0.2f, 0.15f + 0.35f * 0.2f, 0.04f + 0.16f * 0.2f},
        {SkillLevel::Pro, 4, 0.725f - 0.475f * 0.05f, 0.15f + 0.35f * 0.05f, 0.04f + 0.16f * 0.05f},
    };
    for (const auto& c : cases) {
        const BotPlacementModule::BotPlacementSettings s = BotPlacementModule::GetPlacementSettings(Profile(c.level));
        EXPECT_EQ(s.waypoints, c.waypoints);
        EXPECT_FLOAT_EQ(s.maxMetresPerSec, c.maxSpeed);
        EXPECT_FLOAT_EQ(s.thinkMax, c.thinkMax);
        EXPECT_FLOAT_EQ(s.overshoot1Metres, c.overshoot1);
    }
}

// A drag has either the full number of points or a shorter, confident list: 4 or 3 for Pro, 8 or 6
// for Low. Both lengths must turn up among the 24 seeds, and both end exactly on the target.
TEST_F(BotPlacementTest, TheDragHasTheSkillsNumberOfPointsAndEndsOnTheTarget) {
    const Vector2 start{-0.8f, -0.3f};
    const Vector2 target{0.4f, 0.2f};
    const Vector2 dir = (target - start).Normalized();
    const struct {
        SkillLevel level;
        size_t points;
        size_t confidentPoints;
    } cases[] = {{SkillLevel::Pro, 4, 3}, {SkillLevel::Low, 8, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        const sim::PoolBotSkillProfile profile = Profile(c.level);
        const float b = BotModule::Skill01(c.level);
        const BotPlacementModule::BotPlacementSettings s = BotPlacementModule::GetPlacementSettings(profile);
        Start(BotTable({{0, start.x, start.y}, {1, 1.0f, -0.5f}}, 2, 5, "OpenTable", 0, 0, true), profile);
        int confident = 0;
        int rolled = 0;
        int unrolled = 0;
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            engine::Random::InitState(seed);
            // The previous drag left the cue ball on the target, so it is put back on the start
            // before the next one.
            Table().cueBall->Position = sim::F64Vec3(R(start.x), R(start.y), 0);
            Run(Placement().DragCueBallToTargetHumanLike(start, target, profile));
            const std::vector<Vector2>& w = Placement().LastWaypoints();
            ASSERT_TRUE(w.size() == c.points || w.size() == c.confidentPoints) << w.size();
            confident += w.size() == c.confidentPoints;
            EXPECT_EQ(w.back(), target);
            // The first points lie on the straight line at fixed fractions. For Low, with b at
            // 0.8, the first is halfway, at x = -0.8 + 1.2 * 0.5 = -0.2, and the second is 0.696
            // of the way.
            EXPECT_FLOAT_EQ(w[0].x, start.x + (target.x - start.x) * (0.7f - 0.25f * b));
            EXPECT_FLOAT_EQ(w[1].y, start.y + (target.y - start.y) * (0.88f - 0.23f * b));
            EXPECT_NEAR(CueBall().x, target.x, 1e-6f);
            EXPECT_NEAR(CueBall().y, target.y, 1e-6f);
            // The overshoot pair is checked just in the full list of eight, where it sits at
            // entries 3 and 4.
            if (w.size() == 8) {
                // Past the target and short of it by the same roll, or both on it.
                const Vector2 past = w[3] - target;
                const Vector2 shortOf = target - w[4];
                if (past.SqrMagnitude() == 0) {
                    EXPECT_EQ(w[4], target);
                    ++unrolled;
                } else {
                    // Projecting on the drag direction and dividing by the setting recovers the
                    // roll. For Low the setting is 0.168 m, so a roll between 0.2 and 1.2 takes
                    // the ball about 0.034 to 0.202 m past the target.
                    const float roll = Vector2::Dot(past, dir) / s.overshoot1Metres;
                    EXPECT_GE(roll, 0.2f - 1e-4f);
                    EXPECT_LE(roll, 1.2f + 1e-4f);
                    EXPECT_NEAR(Vector2::Dot(shortOf, dir), s.overshoot2Metres * roll, 1e-5f);
                    ++rolled;
                }
            }
        }
        // A count of 0 or 24 would mean that the choice between the two lists is not random at
        // all.
        EXPECT_GT(confident, 0);
        EXPECT_LT(confident, 24);
        if (c.points == 8) {
            EXPECT_GT(rolled, 0);
            EXPECT_GT(unrolled, 0) << "without an overshoot roll both overshoot points are the target";
        }
    }
}

TEST_F(BotPlacementTest, TheSpotLiesBehindTheBallOnItsPocketLine) {
    // The bot has the solids; ball 3 sits near the top-right pocket.
    const auto table = [](bool blackGuards) {
        std::vector<At> balls = {{0, -0.5f, 0.0f}, {3, 0.9f, 0.4f}, {9, -1.0f, -0.45f}};
        // With blackGuards the 8 sits close to the line from ball 3 to the top-right pocket;
        // otherwise it is on the far side of the table, out of the way.
        balls.push_back(blackGuards ? At{8, 1.2f, 0.55f} : At{8, -0.2f, -0.5f});
        return BotTable(balls, 2, 5, "Decided", 4, 3, true);
    };
    for (const bool guarded : {false, true}) {
        Start(table(guarded), Profile(SkillLevel::Medium));
        sim::F64Vec2 spot;
        sim::PoolBall* ball = nullptr;
        int pocket = -1;
        ASSERT_TRUE(Placement().TryFindPlacementTarget(bot->Profile(), spot, ball, pocket));
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->Id, 3);
        if (guarded) {
            // The test leaves open which other pocket is chosen; it rules out just the guarded
            // one.
            EXPECT_NE(pocket, 1) << "a pocket the black guards is not played";
        } else {
            EXPECT_EQ(pocket, 1);
        }
        const Vector2 b{ball->Position.X().Float(), ball->Position.Y().Float()};
        const Vector2 p{Table().pocketPositions[pocket].X().Float(), Table().pocketPositions[pocket].Y().Float()};
        const Vector2 s{spot.X().Float(), spot.Y().Float()};
        // back points from the pocket to the ball. The offset of the spot is split along and
        // across this line: along must match one of the candidate distances, and across must be
        // nearly zero, which puts the cue ball straight behind the ball.
        const Vector2 back = (b - p).Normalized();
        const float along = Vector2::Dot(s - b, back);
        const float across = std::fabs(Vector2::Dot(s - b, {-back.y, back.x}));
        bool atACandidate = false;
        for (float d : BotPlacementModule::kCandidateDistances) {
            atACandidate = atACandidate || std::fabs(along - d) < 1e-4f;
        }
        EXPECT_TRUE(atACandidate) << along;
        EXPECT_LT(across, 1e-4f);
        EXPECT_TRUE(log.Contains("[BotPlacement] Unified Brain selected target! Ball ID: 3, Pocket: "));
    }
}

TEST_F(BotPlacementTest, TheGridFallbackPrefersTheCentreAwayFromOtherBalls) {
    Start(BotTable({{0, -1.0f, 0.4f}, {9, 1.1f, -0.5f}}, 2, 5), Profile(SkillLevel::Medium));
    sim::F64Vec2 spot;
    ASSERT_TRUE(Placement().TryFindFallbackPlacement(spot));
    EXPECT_NEAR(spot.X().Float(), 0.13f, 1e-5f) << "the grid column nearest the centre";
    EXPECT_NEAR(spot.Y().Float(), -0.035f, 1e-5f);
    EXPECT_TRUE(log.Contains("[BotPlacement] Fallback placement found successfully with score: "));

    // A ball 0.1 m from that spot costs it (0.15 - 0.1) x -10 = -0.5, so the next column wins.
    Start(BotTable({{0, -1.0f, 0.4f}, {9, 1.1f, -0.5f}, {10, 0.13f, 0.065f}}, 2, 5), Profile(SkillLevel::Medium));
    // The near ball costs 0.5 and the far ball 9 adds its full 0.5, so the sum is 0. The cue ball
    // adds nothing, as a score of 0 with ball 9 excluded shows in the position score test.
    EXPECT_NEAR(Placement().ScoreSeparationFromBalls({0.13f, -0.035f}, nullptr), -0.5f + 0.5f, 1e-5f);
    ASSERT_TRUE(Placement().TryFindFallbackPlacement(spot));
    // The winner moves 0.4 m to the left in the same row: it is a little farther from the centre
    // but free of the penalty.
    EXPECT_NEAR(spot.X().Float(), -0.27f, 1e-5f);
    EXPECT_NEAR(spot.Y().Float(), -0.035f, 1e-5f);
}

TEST_F(BotPlacementTest, PositionScoresRewardRoomAndTheCentre) {
    Start(BotTable({{0, -1.0f, 0.4f}, {9, 0.5f, 0.0f}}, 2, 5), Profile(SkillLevel::Medium));
    const BotPlacementModule& m = Placement();
    EXPECT_FLOAT_EQ(m.ScoreDistanceFromRails({0.0f, 0.0f}), 0.9f);
    // The same row as the centre, so the drop from 0.9 to 0.3 comes from being closer to the side
    // rail.
    EXPECT_FLOAT_EQ(m.ScoreDistanceFromRails({1.17f, 0.0f}), 0.3f);
    EXPECT_EQ(m.ScoreDistanceFromRails({1.4f, 0.0f}), 0.0f) << "off the cloth";
    // This score is a penalty that grows away from the centre: (0.3, 0.4) is 0.5 m out and gets
    // -0.125.
    EXPECT_FLOAT_EQ(m.ScoreTableRegionPreference({0.3f, 0.4f}), -0.125f);
    // The target ball itself does not count; another ball far away adds at most 0.5.
    EXPECT_FLOAT_EQ(m.ScoreSeparationFromBalls({0.0f, 0.0f}, Table().balls[1]), 0.0f);
    EXPECT_FLOAT_EQ(m.ScoreSeparationFromBalls({-0.3f, 0.0f}, nullptr), 0.5f);
}

TEST_F(BotPlacementTest, WithoutBallInHandNothingIsPlaced) {
    Start(BotTable({{0, -0.5f, 0.0f}, {1, 0.5f, 0.2f}}, 2, 5), Profile(SkillLevel::Medium));
    const Vector2 before = CueBall();
    // The coroutine must still come to its end, which Run checks, after logging the warning and
    // leaving the cue ball where it was.
    Run(Placement().TryPlaceCueBallCoroutine());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[BotPlacement] ballInHand is false. Placement aborted."));
    EXPECT_EQ(CueBall(), before);
}

TEST_F(BotPlacementTest, ADragThroughADisconnectionCommitsOnlyAfterASecondConnected) {
    Start(BotTable({{0, -0.9f, -0.4f}, {1, 0.6f, 0.3f}, {9, -0.2f, 0.4f}}, 2, 5, "OpenTable", 0, 0, true),
          Profile(SkillLevel::Low));
    engine::RoutineHandle placing = owner->StartRoutine(Placement().TryPlaceCueBallCoroutine());
    // After 0.6 seconds the placement is under way but not finished, so the disconnection falls in
    // the middle of it.
    RunFor(0.6);
    ASSERT_TRUE(placing.IsRunning());
    disconnected = true;
    const Vector2 frozen = CueBall();
    // Twenty seconds are enough for the simulated drag to reach its end while the drawn ball
    // stands still. The routine must stay alive all that time, waiting to commit.
    RunFor(20.0);
    EXPECT_EQ(CueBall(), frozen) << "nothing is drawn while the socket is down";
    EXPECT_TRUE(Placement().hasPendingCueBallVisualSync);
    EXPECT_FALSE(log.Contains("[BotPlacement] Finalizing cue ball placement"));
    ASSERT_TRUE(placing.IsRunning());

    disconnected = false;
    // Taken before the first connected frame, so that frame counts towards the second of waiting.
    const float reconnectedAt = engine::Time::GameTime();
    Frame();
    EXPECT_TRUE(Placement().placementCompletedWhileDisconnected);
    EXPECT_FALSE(Placement().hasPendingCueBallVisualSync);
    EXPECT_NEAR(CueBall().x, Placement().simulatedCueBallPosition.x, 1e-6f) << "the held-back step is applied";
    ASSERT_TRUE(RunUntil([&] { return log.Contains("[BotPlacement] Finalizing cue ball placement"); }, 600));
    const float committedAfter = engine::Time::GameTime() - reconnectedAt;
    EXPECT_GE(committedAfter, 1.0f);
    // The four extra frames allow for the frame steps at which the routine wakes and the log is
    // polled.
    EXPECT_LE(committedAfter, 1.0f + 4.0f / 60.0f);
    EXPECT_TRUE(log.Contains("[BotPlacement] Placement sequence finished"));
    EXPECT_EQ(Input().Mode, InputMode::None);
}

} // namespace
} // namespace match::testing
