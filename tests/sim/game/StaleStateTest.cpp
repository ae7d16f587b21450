#include <gtest/gtest.h>

#include "MatchSnapshot.h"
#include "TableFixture.h"
#include "sim/game/TableStateHash.h"
#include "sim/table/PoolConstants.h"

using sim::F64;
using sim::F64Vec2;
using sim::F64Vec3;

namespace {

int64_t Mm(int millimetres) { return F64::Ratio(millimetres, 1000).Raw; }

F64Vec2 Toward(const sim::PoolBall& from, const sim::PoolBall& to, F64 speed) {
    return F64Vec2::Normalize(to.Position.ToVec2() - from.Position.ToVec2()) * speed;
}

// Whatever the table keeps for the next verdict is empty and nothing is moving.
void ExpectNothingLeftOfTheLastShot(const sim::PoolGameManager& gm) {
    EXPECT_FALSE(gm.onShot);
    EXPECT_EQ(gm.firstHitBall, nullptr);
    EXPECT_TRUE(gm.turnPocketedBalls.empty());
    EXPECT_FALSE(gm.BallcollidedToWall);
    for (const sim::PoolBall* b : gm.balls) {
        EXPECT_EQ(b->Velocity, F64Vec3()) << b->Id;
        EXPECT_EQ(b->RotationSpeed, F64Vec3()) << b->Id;
    }
}

// Player 1 on the black, cue ball, black and the top right corner pocket in one line.
GameSockets::MatchRoot OnTheBlack() {
    GameSockets::MatchRoot m;
    m.players = std::vector<GameSockets::Player>{simtest::PayloadPlayer(1, "one", false),
                                                 simtest::PayloadPlayer(2, "two", false)};
    m.nowPlaying = 1;
    GameSockets::PoolState s;
    s.declaredPocket = -1;
    s.shotNumber = 9;
    s.p1Color = sim::ColorType::Black;
    s.p2Color = sim::ColorType::Stripes;
    s.tableType = "Decided";
    s.onTableBalls = std::vector<int>{0, 8, 12};
    s.ballPositionsX = std::vector<int64_t>{Mm(715), Mm(1015), Mm(-900)};
    s.ballPositionsY = std::vector<int64_t>{Mm(280), Mm(480), Mm(-400)};
    s.pocketedBalls = std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 14, 15};
    m.state = s;
    return m;
}

// Player 2 on stripes: a cue ball in hand straight at the 12, clear of the others.
GameSockets::MatchRoot OnStripes() {
    GameSockets::MatchRoot m = OnTheBlack();
    m.nowPlaying = 2;
    GameSockets::PoolState& s = *m.state;
    s.p1Color = sim::ColorType::Solids;
    s.shotNumber = 4;
    s.onTableBalls = std::vector<int>{12, 0, 3, 8, 5};
    s.ballPositionsX = std::vector<int64_t>{Mm(400), Mm(-600), Mm(100), Mm(0), Mm(-200)};
    s.ballPositionsY = std::vector<int64_t>{Mm(200), Mm(-50), Mm(-300), Mm(0), Mm(250)};
    s.pocketedBalls = std::vector<int>{1, 2, 4, 6, 7, 9, 10, 11, 13, 14, 15};
    return m;
}

// The shot that ended the game leaves its black in this turn's pocketed list and its first ball hit: both
// decided the next turn of a state loaded afterwards (a new match on the same table), ending it at once.
TEST(StaleShotState, AStateLoadedAfterAGameEndingShotIsDecidedByItsOwnShotOnly) {
    auto gm = simtest::RackedTable();
    ASSERT_TRUE(gm->LoadMatchState(OnTheBlack()).Ok());
    gm->StrikeCueBall(Toward(*gm->cueBall, *gm->ball8, F64::FromInt(2)), F64(), F64());
    simtest::RunToRest(*gm);
    ASSERT_EQ(gm->state, "GameOver");
    ASSERT_FALSE(gm->turnPocketedBalls.empty()); // the black, kept for the result
    ASSERT_NE(gm->firstHitBall, nullptr);

    ASSERT_TRUE(gm->LoadMatchState(OnStripes()).Ok());
    ExpectNothingLeftOfTheLastShot(*gm);
    gm->StrikeCueBall(Toward(*gm->cueBall, *simtest::FindBall(*gm, 12), F64::Ratio(3, 2)), F64(), F64());
    simtest::RunToRest(*gm);
    EXPECT_EQ(gm->state, "Decided");
    EXPECT_EQ(gm->winner, std::nullopt);
    EXPECT_EQ(gm->turnPlayer->index, 1);
}

// A state loaded while a shot still runs on the table (a push from the server mid-shot) is the table at rest,
// the same as the state loaded on a quiet table.
TEST(StaleShotState, AStateLoadedDuringAShotIsTheStateAtRest) {
    auto quiet = simtest::RackedTable();
    ASSERT_TRUE(quiet->LoadMatchState(OnStripes()).Ok());

    auto busy = simtest::RackedTable();
    busy->StrikeCueBall(F64Vec2(sim::PoolConstants::BREAK_POWER_MAX * 6, F64()), F64(), F64());
    for (int i = 0; i < 40 && busy->firstHitBall == nullptr; ++i) {
        busy->Update();
    }
    ASSERT_NE(busy->firstHitBall, nullptr);
    ASSERT_TRUE(busy->onShot);
    ASSERT_TRUE(busy->LoadMatchState(OnStripes()).Ok());
    ExpectNothingLeftOfTheLastShot(*busy);
    EXPECT_EQ(sim::TableStateHash(*busy), sim::TableStateHash(*quiet));
}

// A training re-rack while the break still rolls: the next shot's verdict comes from the new balls. The stale
// first ball (the apex 11, a stripe) made a legal hit on the 3 a foul for the solids player.
TEST(StaleShotState, ANewLayoutDuringAShotStartsFromAQuietTable) {
    auto gm = simtest::RackedTable();
    gm->StrikeCueBall(F64Vec2(sim::PoolConstants::BREAK_POWER_MAX * 6, F64()), F64(), F64());
    for (int i = 0; i < 40 && gm->firstHitBall == nullptr; ++i) {
        gm->Update();
    }
    ASSERT_NE(gm->firstHitBall, nullptr);
    ASSERT_NE(gm->firstHitBall->Id, 3);

    gm->state = "Decided";
    gm->players[0].colorType = sim::ColorType::Solids;
    gm->players[1].colorType = sim::ColorType::Stripes;
    gm->turnPlayer = &gm->players[0];
    GameSockets::MatchRoot layout;
    GameSockets::PoolState s;
    s.onTableBalls = std::vector<int>{0, 3};
    s.ballPositionsX = std::vector<int64_t>{Mm(-500), Mm(0)};
    s.ballPositionsY = std::vector<int64_t>{Mm(0), Mm(0)};
    layout.state = s;
    ASSERT_TRUE(gm->InitializeBallsForTraining(layout).Ok());
    ExpectNothingLeftOfTheLastShot(*gm);
    EXPECT_TRUE(gm->allPocketedBalls.empty());

    gm->StrikeCueBall(Toward(*gm->cueBall, *simtest::FindBall(*gm, 3), F64::FromInt(3)), F64(), F64());
    simtest::RunToRest(*gm);
    EXPECT_FALSE(gm->ballInHand); // the 3 first, then a rail: a legal shot
    EXPECT_EQ(gm->turnPlayer->index, 2);
}

} // namespace
