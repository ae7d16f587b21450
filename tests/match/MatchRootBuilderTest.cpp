/*
 * Checks how a match snapshot is made from a baseline match and a simulated table, how a match
 * start and the fixed training and tutorial layouts are made, and how a snapshot is cloned. The
 * tests load a baseline with Baseline(), and those that need a table in mid-game load an altered
 * copy of it into a PoolGameManager with Played(). The builder's result is then compared field by
 * field, or as JSON where nothing else may differ. Positions are compared as raw 64-bit
 * fixed-point integers, so equality is exact.
 */
#include "match/layouts/MatchRootBuilder.h"
#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/TableCheck.h"

#include "json/Json.h"
#include "match/modes/Baseline.h"
#include "sim/game/PoolGameManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace match::testing {
namespace {

using hud::TutorialStep;

class MatchRootBuilderTest : public MatchTestEnv {
protected:
    GameSockets::MatchRoot Baseline() {
        auto baseline = LoadBaseline("test");
        EXPECT_TRUE(baseline.has_value());
        // The expectation above records a failure but does not end the function, so a missing
        // baseline still has to return something without dereferencing the empty optional.
        return baseline ? *baseline : GameSockets::MatchRoot{};
    }
    // The baseline's rack with `pocketed` already down and `shotNumber` shots played.
    std::unique_ptr<sim::PoolGameManager> Played(const GameSockets::MatchRoot& baseline, std::vector<int> pocketed,
                                                 int shotNumber) {
        // Works on a copy, so the caller can still compare against the untouched baseline. Only
        // the pocketed list and the shot number are changed; the on-table list is not edited to
        // match, and loading is what takes the pocketed balls off the live table.
        GameSockets::MatchRoot m = baseline;
        m.state->pocketedBalls = pocketed;
        m.state->shotNumber = shotNumber;
        auto gm = std::make_unique<sim::PoolGameManager>("Offline");
        EXPECT_TRUE(gm->LoadMatchState(m).Ok());
        return gm;
    }
};

TEST_F(MatchRootBuilderTest, TheShippedBaselineIsALocalMatchAtTheBreak) {
    const GameSockets::MatchRoot b = Baseline();
    EXPECT_TRUE(b.updatedAt.has_value());
    EXPECT_EQ(b.gameTypeTable, "TABLE_OFFLINE_BOT");
    ASSERT_TRUE(b.state.has_value());
    EXPECT_TRUE(b.state->ballInHand);
    EXPECT_EQ(b.state->shotNumber, 0);
    // Must be fatal: the checks below index both players.
    ASSERT_TRUE(b.players && b.players->size() == 2);
    EXPECT_EQ((*b.players)[0].index, 1);
    // isBot is optional, and an absent value counts as a human player.
    EXPECT_FALSE((*b.players)[0].isBot.value_or(false));
    EXPECT_EQ((*b.players)[1].index, 2);
    EXPECT_TRUE((*b.players)[1].isBot.value_or(false));
    EXPECT_TRUE((*b.players)[1].skills.has_value());
    EXPECT_GT(b.turnDuration, 0);
    EXPECT_GT(b.extraTime, 0);
}

TEST_F(MatchRootBuilderTest, MatchStartPutsPlayerOneOnTurnNow) {
    GameSockets::MatchRoot b = Baseline();
    // Set to the other player, so that finding player 1 on turn later proves the argument won over
    // the baseline.
    b.nowPlaying = 2;
    (*b.players)[1].usedExtraTime = 7;
    // Slot 0 belongs to no player, since player indices start at 1. If this table were applied,
    // the second player's 7 would become 30.
    const std::vector<int> ignored{0, 30, 30};
    auto start = MatchRootBuilder::BuildFromBaselineForMatchStart(b, 1, 1234, 1234, &ignored);
    EXPECT_EQ(start->status, "STARTED");
    EXPECT_EQ(start->statusRecall, "STARTED");
    EXPECT_EQ(start->nowPlaying, 1);
    EXPECT_EQ(start->turnStartedAt, 1234);
    EXPECT_EQ(start->updatedAt, 1234);
    EXPECT_EQ((*start->players)[1].usedExtraTime, 7) << "the players keep the baseline's used extra time";
    EXPECT_EQ(b.nowPlaying, 2) << "the baseline is never changed";
}

TEST_F(MatchRootBuilderTest, EightDownOnTheOpeningShotRefusesTheShot) {
    const GameSockets::MatchRoot b = Baseline();
    // The same table with ball 8 down is built twice and only the shot number differs: at 1 the
    // shot is refused, at 2 it is an ordinary snapshot with the ball listed as pocketed.
    for (int shot : {1, 2}) {
        SCOPED_TRACE(shot);
        auto gm = Played(b, {8}, shot);
        // Player 2 and the time 99 are passed in both rounds. In the refused round they must not
        // show up in the result.
        auto snap = MatchRootBuilder::BuildFromBaseline(b, *gm, 2, 99, 99, nullptr);
        if (shot == 1) {
            EXPECT_FALSE(snap->isValid);
            EXPECT_TRUE(snap->forceRetry);
            GameSockets::MatchRoot expected = b;
            expected.isValid = false;
            expected.forceRetry = true;
            // Comparing the whole JSON text covers the fields not named here: turn, times,
            // pocketed balls and shot number must all still be the baseline's, with only the two
            // flags changed.
            EXPECT_EQ(pool::json::Write(*snap), pool::json::Write(expected)) << "otherwise the state before the shot";
        } else {
            EXPECT_TRUE(snap->isValid);
            EXPECT_FALSE(snap->forceRetry);
            EXPECT_EQ(snap->state->pocketedBalls, std::vector<int>{8});
            EXPECT_EQ(snap->state->shotNumber, 2);
        }
    }
}

TEST_F(MatchRootBuilderTest, ASnapshotIsTheLiveTableInItsOrder) {
    const GameSockets::MatchRoot b = Baseline();
    auto gm = Played(b, {3, 12}, 5);
    gm->declaredPocket = 4;
    gm->state = "Decided";
    gm->players[0].colorType = sim::ColorType::Stripes;
    gm->players[1].colorType = sim::ColorType::Solids;
    gm->winner = 2;
    // A cue ball returned after a scratch sits last in the live list.
    std::rotate(gm->balls.begin(), gm->balls.begin() + 1, gm->balls.end());
    // Indexed by player index, so player 1 gets 12 and player 2 gets 40; slot 0 is unused.
    const std::vector<int> used{0, 12, 40};
    auto snap = MatchRootBuilder::BuildFromBaseline(b, *gm, 2, 500, 600, &used);
    const GameSockets::PoolState& s = *snap->state;
    // Ids follow the live list and are not sorted. After loading, the cue ball was first, and the
    // rotation moved it behind ball 15; balls 3 and 12 are missing because they are pocketed.
    EXPECT_EQ(s.onTableBalls, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 0}));
    for (std::size_t i = 0; i < s.onTableBalls->size(); ++i) {
        // The position arrays run parallel to onTableBalls, so entry i must belong to the ball at
        // place i of the live list. Sorting one without the others would give balls each other's
        // places.
        EXPECT_EQ((*s.ballPositionsX)[i], gm->balls[i]->Position.RawX);
        EXPECT_EQ((*s.ballPositionsY)[i], gm->balls[i]->Position.RawY);
    }
    EXPECT_EQ(s.pocketedBalls, (std::vector<int>{3, 12}));
    EXPECT_EQ(snap->status, "STARTED");
    EXPECT_EQ(snap->statusRecall, "STARTED");
    EXPECT_EQ(snap->nowPlaying, 2);
    EXPECT_EQ(snap->turnStartedAt, 500);
    EXPECT_EQ(snap->updatedAt, 600);
    EXPECT_EQ(s.tableType, "Decided");
    EXPECT_EQ(s.declaredPocket, 4);
    EXPECT_EQ(s.shotNumber, 5);
    EXPECT_EQ(s.ballInHand, gm->ballInHand);
    EXPECT_EQ(snap->winner, 2);
    EXPECT_EQ(s.p1Color, sim::ColorType::Stripes);
    EXPECT_EQ(s.p2Color, sim::ColorType::Solids);
    EXPECT_EQ((*snap->players)[0].usedExtraTime, 12);
    EXPECT_EQ((*snap->players)[1].usedExtraTime, 40);
    EXPECT_TRUE(snap->isValid);
}

TEST_F(MatchRootBuilderTest, APlayerOutsideTheUsedTimeTableKeepsItsTime) {
    GameSockets::MatchRoot b = Baseline();
    (*b.players)[1].index = 3;
    (*b.players)[1].usedExtraTime = 9;
    auto gm = Played(b, {}, 2);
    // The table has slots 0 to 2, so index 3 lies past its end. That player keeps the 9 from the
    // baseline, while player 1 still takes 5 from slot 1.
    const std::vector<int> used{0, 5, 6};
    auto snap = MatchRootBuilder::BuildFromBaseline(b, *gm, 1, 1, 1, &used);
    EXPECT_EQ((*snap->players)[0].usedExtraTime, 5);
    EXPECT_EQ((*snap->players)[1].usedExtraTime, 9);
}

TEST_F(MatchRootBuilderTest, LoadingASnapshotAndTakingItAgainGivesTheSameTable) {
    const GameSockets::MatchRoot b = Baseline();
    auto gm = Played(b, {2, 9}, 3);
    auto first = MatchRootBuilder::BuildFromBaseline(b, *gm, 1, 1, 1, nullptr);
    // A fresh manager, so everything it holds comes from the first snapshot and not from the table
    // that produced it.
    sim::PoolGameManager again("Offline");
    ASSERT_TRUE(again.LoadMatchState(*first).Ok());
    // The first snapshot also serves as the baseline here. Order, raw positions and pocketed balls
    // must survive the round trip without drift, since a saved match may be loaded and saved
    // repeatedly.
    auto second = MatchRootBuilder::BuildFromBaseline(*first, again, 1, 1, 1, nullptr);
    EXPECT_EQ(second->state->onTableBalls, first->state->onTableBalls);
    EXPECT_EQ(second->state->ballPositionsX, first->state->ballPositionsX);
    EXPECT_EQ(second->state->ballPositionsY, first->state->ballPositionsY);
    EXPECT_EQ(second->state->pocketedBalls, first->state->pocketedBalls);
}

TEST_F(MatchRootBuilderTest, DeepCloneSharesNothing) {
    EXPECT_EQ(MatchRootBuilder::DeepClone(nullptr), nullptr);
    GameSockets::MatchRoot b = Baseline();
    b.isValid = false;
    b.forceRetry = true;
    b.state->lastPerformedMove = GameSockets::PoolShot{};
    // Gives the optional nested shot a value below -2^32, so a clone that skipped the shot or
    // narrowed the number to 32 bits would fail the equality check.
    b.state->lastPerformedMove->cueBallX = -5454608464;
    auto copy = MatchRootBuilder::DeepClone(&b);
    EXPECT_EQ(*copy, b);
    // Writes through the clone only. If both roots shared the position array, the original would
    // show this 1 as well.
    copy->state->ballPositionsX->at(0) = 1;
    EXPECT_NE((*b.state->ballPositionsX)[0], 1);
}

// The layouts' raw values. Most are the float of the decimal times 2^32; the rest are given as raw values.
TEST_F(MatchRootBuilderTest, EveryFixedLayoutHasItsRawValues) {
    struct Ball {
        int id;
        std::int64_t x, y;
    };
    struct Case {
        const char* name;
        TutorialStep step; // None for the training table
        std::vector<Ball> balls;
    };
    const Case cases[] = {
        {"training", TutorialStep::None,
         {{0, R(-0.5f), 0},
          {1, R(0.5f), R(0.2f)},
          {2, R(0.4f), R(0.1f)},
          {3, R(0.4f), R(-0.1f)},
          {9, R(0.6f), R(0.1f)},
          {10, R(0.6f), R(-0.1f)}}},
        {"Shot1_Straight", TutorialStep::Shot1_Straight, {{0, 0, 0}, {1, R(0.4f), R(-0.2f)}}},
        {"Shot2_Cut30", TutorialStep::Shot2_Cut30, {{0, 0, 0}, {3, 0x6ED9EB80, R(0.25f)}}},
        {"Shot3_Cut60", TutorialStep::Shot3_Cut60, {{0, 0, 0}, {9, 0x4CCCCC80, 0x85058200}}},
        {"Shot4_TopSpin", TutorialStep::Shot4_TopSpin, {{0, R(-0.2f), R(-0.1f)}, {5, R(0.3f), R(0.1f)}}},
        {"Shot5_Distance", TutorialStep::Shot5_Distance, {{0, R(-0.3f), 0}, {13, R(0.6f), 0}}},
        {"Pro_Shot6_Bank", TutorialStep::Pro_Shot6_Bank, {{0, R(0.75f), 0x59999980}, {2, R(0.55f), R(-0.25f)}}},
        {"Pro_Shot7_Kick", TutorialStep::Pro_Shot7_Kick, {{0, R(0.3f), R(-0.1f)}, {3, R(-0.3f), R(-0.2f)}}},
        {"Pro_Shot8_Kiss", TutorialStep::Pro_Shot8_Kiss,
         {{0, R(-0.5f), R(0.2f)}, {4, R(-0.2f), R(0.1f)}, {9, R(1.05f), -0x59999980LL}, {8, R(1.0f), R(-0.53f)}}},
        {"Pro_Shot9_Carrom", TutorialStep::Pro_Shot9_Carrom,
         {{0, R(-0.5f), R(0.2f)},
          {4, R(1.17f), R(-0.55f)},
          {5, R(1.05f), -0x59999980LL},
          {8, R(1.0f), R(-0.51f)},
          {9, R(1.13f), R(-0.43f)}}},
        {"Complete: the cue ball alone", TutorialStep::Complete, {{0, 0, 0}}},
    };
    const GameSockets::MatchRoot b = Baseline();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The training row carries step None only as a filler, so its name decides which builder
        // runs.
        const bool training = std::string(c.name) == "training";
        auto root = training ? MatchRootBuilder::BuildTrainingLayout(b) : MatchRootBuilder::BuildTutorialLayout(c.step, b);
        const GameSockets::PoolState& s = *root->state;
        // Fatal, because the loop indexes the snapshot's arrays by the expected ball count.
        ASSERT_EQ(s.onTableBalls->size(), c.balls.size());
        for (std::size_t i = 0; i < c.balls.size(); ++i) {
            EXPECT_EQ((*s.onTableBalls)[i], c.balls[i].id) << i;
            EXPECT_EQ((*s.ballPositionsX)[i], c.balls[i].x) << "ball " << c.balls[i].id;
            EXPECT_EQ((*s.ballPositionsY)[i], c.balls[i].y) << "ball " << c.balls[i].id;
        }
        EXPECT_EQ(root->status, training ? "TRAINING" : "TUTORIAL");
        EXPECT_EQ(root->statusRecall, root->status);
        EXPECT_EQ(root->nowPlaying, 1);
        // The layout builders are given no time, so they stamp both fields themselves from the
        // current time, which the test clock supplies.
        EXPECT_EQ(root->turnStartedAt, clock.UtcUnixMs());
        EXPECT_EQ(root->updatedAt, clock.UtcUnixMs());
        EXPECT_EQ(s.pocketedBalls, std::vector<int>{});
        EXPECT_FALSE(s.ballInHand);
        EXPECT_EQ(s.declaredPocket, -1);
        EXPECT_EQ(s.shotNumber, 0);
        EXPECT_EQ(s.tableType, "OpenTable");
        // The table takes the layout as given.
        sim::PoolGameManager gm("Tutorial");
        // The balls are set up from the layout before its state is loaded, for the training row
        // too. The count afterwards shows that no ball outside the layout was added.
        ASSERT_TRUE(gm.InitializeBallsForTutorial(*root).Ok());
        ASSERT_TRUE(gm.LoadMatchState(*root).Ok());
        EXPECT_EQ(gm.balls.size(), c.balls.size());
    }
    // A step without a shot falls back to the cue ball alone, just as Complete does in the table
    // above.
    EXPECT_EQ(MatchRootBuilder::GetTutorialState(TutorialStep::None).ids, std::vector<int>{0});
    // 0.5 times 2^32 is 0x80000000 and -1 times 2^32 is -0x100000000. Neither fits a signed 32-bit
    // integer, so the conversion has to work in 64 bits.
    EXPECT_EQ(MatchRootBuilder::F64PositionsX({0.5f, -1.0f}), (std::vector<std::int64_t>{0x80000000LL, -0x100000000LL}));
}

} // namespace
} // namespace match::testing
