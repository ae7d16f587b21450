/*
 * Feeds a table of end-of-shot situations to PoolGameManager::HandleEndTurn and checks who holds
 * the turn, which groups the players have, whether there is ball in hand and who won. Each row
 * carries the table before the shot, what the shot did and the expected result. One loop writes a
 * row into the manager's public fields, resolves the turn and compares. The two tests after it
 * call ShouldDeclare and FirstShot8BallPocket on the same fixture, setting only the fields they
 * need.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim/game/PoolGameManager.h"

using sim::ColorType;
using sim::PoolBall;
using sim::PoolGameManager;

namespace {

// Serves both firstHit and winner: ball ids run from 0 to 15 and winners are 1 or 2, so -1 cannot
// collide with either.
constexpr int kNone = -1;

// The rows of kCases fill this struct by position, so a field that is added or moved here must be
// added or moved in every row too.
struct RuleCase {
    const char* name;
    // table before the end of the shot
    const char* state;
    // 0 is the break: the black going down then leaves the table open with no winner, while the
    // same capture at shot 4 loses the game.
    int shotNumber;
    ColorType shooter;
    ColorType other;
    // Order matters on an open table: {12, 4} makes the shooter Stripes, {4, 12} makes the shooter
    // Solids.
    std::vector<int> pocketed; // captured this shot, in order (0 = the cue ball)
    int firstHit;              // id or kNone
    // False is a foul only in rows where nothing was pocketed; "own ball down" has no cushion
    // contact and the shooter still keeps the turn.
    bool wall;
    // -1 means no call. With the black in pocket 2, a call of 2 or no call wins, and a call of 1
    // loses.
    int declared;
    // The rows that clear a group list all seven of its balls here, including the one captured by
    // this shot: 7 is in both lists of "seventh solid".
    std::vector<int> earlier; // object balls pocketed before this shot
    // outcome
    bool ballInHand;
    // True when the turn is still with the first player. Rows that the black ends expect true and
    // no ball in hand even after a scratch, because the turn is not passed on.
    bool stays;
    ColorType shooterAfter;
    ColorType otherAfter;
    const char* stateAfter;
    int winner; // 1 shooter, 2 opponent, kNone
};

const ColorType O = ColorType::Open, So = ColorType::Solids, St = ColorType::Stripes, Bk = ColorType::Black;

// To read a row, take "open table stripe decides": at shot 3 ball 10 goes down on an open table,
// so the shooter becomes Stripes, the opponent Solids, the state moves to "Decided" and the
// shooter stays.
const RuleCase kCases[] = {
    // row 1: nothing pocketed and a foul
    {"no ball hit", "OpenTable", 3, O, O, {}, kNone, true, -1, {}, true, false, O, O, "OpenTable", kNone},
    {"scratch only", "OpenTable", 3, O, O, {0}, 3, true, -1, {}, true, false, O, O, "OpenTable", kNone},
    {"wrong group first", "Decided", 5, So, St, {}, 9, true, -1, {}, true, false, So, St, "Decided", kNone},
    {"no cushion after contact", "OpenTable", 3, O, O, {}, 3, false, -1, {}, true, false, O, O, "OpenTable", kNone},
    {"no cushion though right ball", "Decided", 5, So, St, {}, 2, false, -1, {}, true, false, So, St, "Decided",
     kNone},
    // row 2: nothing pocketed, legal
    {"open table any first ball", "OpenTable", 3, O, O, {}, 9, true, -1, {}, false, false, O, O, "OpenTable", kNone},
    {"own group first", "Decided", 5, So, St, {}, 2, true, 3, {}, false, false, So, St, "Decided", kNone},
    {"on the black, black first", "Decided", 9, Bk, St, {}, 8, true, 2, {}, false, false, Bk, St, "Decided", kNone},
    // row 3: open table, pocketed, no scratch
    {"open table stripe decides", "OpenTable", 3, O, O, {10}, 10, false, -1, {}, false, true, St, So, "Decided",
     kNone},
    {"first captured decides", "OpenTable", 2, O, O, {12, 4}, 4, true, -1, {}, false, true, St, So, "Decided", kNone},
    {"solid decides", "OpenTable", 2, O, O, {4, 12}, 12, true, -1, {}, false, true, So, St, "Decided", kNone},
    {"break keeps table open", "OpenTable", 0, O, O, {3}, 1, true, -1, {}, false, true, O, O, "OpenTable", kNone},
    {"black on the break", "OpenTable", 0, O, O, {8}, 1, true, -1, {}, false, true, O, O, "OpenTable", kNone},
    // row 4: open table, pocketed with a scratch
    {"open table scratch", "OpenTable", 3, O, O, {3, 0}, 3, true, -1, {}, true, false, O, O, "OpenTable", kNone},
    // row 5: decided, own ball first and own ball down
    {"own ball down", "Decided", 5, So, St, {3}, 2, false, -1, {}, false, true, So, St, "Decided", kNone},
    {"own and other down", "Decided", 5, So, St, {11, 3}, 2, true, -1, {}, false, true, So, St, "Decided", kNone},
    // row 6: decided foul with pocketed balls
    {"wrong first, own down", "Decided", 5, So, St, {3}, 11, true, -1, {}, true, false, So, St, "Decided", kNone},
    {"own down with scratch", "Decided", 5, So, St, {3, 0}, 2, true, -1, {}, true, false, So, St, "Decided", kNone},
    {"down without contact", "Decided", 5, So, St, {3}, kNone, true, -1, {}, true, false, So, St, "Decided", kNone},
    // row 7: decided, right first, only opponent balls down
    {"only opponent down", "Decided", 5, So, St, {11}, 2, true, -1, {}, false, false, So, St, "Decided", kNone},
    // row 8: any other state
    {"game over state", "GameOver", 9, So, St, {3}, 11, true, -1, {}, false, true, So, St, "GameOver", kNone},
    // group cleared: the shooter moves onto the black
    {"seventh solid", "Decided", 9, So, St, {7}, 7, true, -1, {1, 2, 3, 4, 5, 6, 7}, false, true, Bk, St, "Decided",
     kNone},
    {"opponent's seventh", "Decided", 9, So, St, {15}, 2, true, -1, {9, 10, 11, 12, 13, 14, 15}, false, false, So, Bk,
     "Decided", kNone},
    // black down after the break
    {"black, uncalled, wins", "Decided", 9, Bk, St, {8}, 8, true, -1, {}, false, true, Bk, St, "GameOver", 1},
    {"black in called pocket", "Decided", 9, Bk, St, {8}, 8, true, 2, {}, false, true, Bk, St, "GameOver", 1},
    {"black in another pocket", "Decided", 9, Bk, St, {8}, 8, true, 1, {}, false, true, Bk, St, "GameOver", 2},
    {"black before group cleared", "Decided", 9, So, St, {8}, 8, true, -1, {}, false, true, So, St, "GameOver", 2},
    {"black after other ball first", "Decided", 9, Bk, St, {8}, 3, true, -1, {}, false, true, Bk, St, "GameOver", 2},
    {"black with scratch", "Decided", 9, Bk, St, {8, 0}, 8, true, -1, {}, false, true, Bk, St, "GameOver", 2},
    {"black on open table later", "OpenTable", 4, O, O, {8}, 8, true, -1, {}, false, true, O, O, "GameOver", 2},
};

// The black drops into pocket 2 in every case.
constexpr int kBlackPocket = 2;

class TurnResolver : public ::testing::Test {
protected:
    // GoogleTest runs this before each test, and RulesTable calls it again for each row to get a
    // fresh layout and fresh players.
    void SetUp() override {
        std::vector<int> ids;
        std::vector<int64_t> xs;
        std::vector<int64_t> ys;
        for (int id = 0; id < 16; ++id) {
            ids.push_back(id);
            // The cast comes before the shift because ball 15 lands at 15 * 2^28 = 4026531840,
            // which does not fit in 32 bits.
            xs.push_back(static_cast<int64_t>(id) << 28);
            ys.push_back(0);
        }
        ASSERT_TRUE(gm.InitializeBallsFromLayout(ids, xs, ys).Ok());
        gm.players = {sim::PoolPlayer(ColorType::Open, "one", 1, false), sim::PoolPlayer(ColorType::Open, "two", 2, true)};
        // turnPlayer points into players, so it is set after the assignment above. This also hands
        // the turn back to the first player when the previous row passed it on.
        gm.turnPlayer = &gm.players[0];
    }

    // at() throws on an unknown id, so a mistyped ball number in a row fails the test.
    PoolBall* Ball(int id) { return gm.allBalls.at(id); }

    PoolGameManager gm{"Tutorial"};
};

TEST_F(TurnResolver, RulesTable) {
    for (const RuleCase& c : kCases) {
        SetUp();
        gm.state = c.state;
        gm.shotNumber = c.shotNumber;
        gm.players[0].colorType = c.shooter;
        gm.players[1].colorType = c.other;
        gm.turnPocketedBalls.clear();
        for (int id : c.pocketed) {
            gm.turnPocketedBalls.push_back(Ball(id));
        }
        gm.allPocketedBalls.clear();
        for (int id : c.earlier) {
            gm.allPocketedBalls.push_back(Ball(id));
        }
        // Set in every row, though it bears on the result only where ball 8 is among the captured
        // balls.
        Ball(8)->pocketNumber = kBlackPocket;
        gm.firstHitBall = c.firstHit == kNone ? nullptr : Ball(c.firstHit);
        gm.BallcollidedToWall = c.wall;
        gm.declaredPocket = c.declared;
        gm.ballInHand = false;
        // One manager serves all the rows, so a winner left by an earlier row would break the rows
        // that expect none.
        gm.winner.reset();
        int decided = 0;
        const auto token = gm.OnDecided.Subscribe([&] { ++decided; });

        gm.HandleEndTurn();
        // The callback refers to this pass's counter, so it must be removed before the counter
        // goes out of scope.
        gm.OnDecided.Unsubscribe(token);

        EXPECT_EQ(gm.ballInHand, c.ballInHand) << c.name;
        EXPECT_EQ(gm.turnPlayer == &gm.players[0], c.stays) << c.name;
        EXPECT_EQ(gm.players[0].colorType, c.shooterAfter) << c.name;
        EXPECT_EQ(gm.players[1].colorType, c.otherAfter) << c.name;
        EXPECT_EQ(gm.state, c.stateAfter) << c.name;
        const bool gameOver = std::string(c.stateAfter) == "GameOver";
        if (c.winner == kNone) {
            EXPECT_FALSE(gm.winner.has_value()) << c.name;
        } else {
            EXPECT_EQ(gm.winner, c.winner) << c.name;
        }
        // The event must fire exactly once when an open table becomes decided, and not at all
        // otherwise, the break included.
        EXPECT_EQ(decided, std::string(c.state) == "OpenTable" && std::string(c.stateAfter) == "Decided" ? 1 : 0)
            << c.name;
        // A row that already starts in "GameOver" goes to the else branch, where the shot's data
        // is expected to be cleared as after an ordinary turn.
        if (gameOver && std::string(c.state) != "GameOver") {
            // game over leaves the shot's flags, the call and the capture list alone
            EXPECT_EQ(gm.firstHitBall, c.firstHit == kNone ? nullptr : Ball(c.firstHit)) << c.name;
            EXPECT_EQ(gm.BallcollidedToWall, c.wall) << c.name;
            EXPECT_EQ(gm.declaredPocket, c.declared) << c.name;
            EXPECT_FALSE(gm.turnPocketedBalls.empty()) << c.name;
        } else {
            EXPECT_EQ(gm.firstHitBall, nullptr) << c.name;
            EXPECT_FALSE(gm.BallcollidedToWall) << c.name;
            EXPECT_EQ(gm.declaredPocket, -1) << c.name;
            EXPECT_TRUE(gm.turnPocketedBalls.empty()) << c.name;
        }
    }
}

// Both conditions are needed: the player at the table is on the black, and no pocket has been
// called yet.
TEST_F(TurnResolver, ShouldDeclareOnlyOnTheBlackWithoutACall) {
    gm.players[0].colorType = ColorType::Black;
    gm.declaredPocket = -1;
    EXPECT_TRUE(gm.ShouldDeclare());
    gm.declaredPocket = 4;
    EXPECT_FALSE(gm.ShouldDeclare());
    gm.players[0].colorType = ColorType::Solids;
    gm.declaredPocket = -1;
    EXPECT_FALSE(gm.ShouldDeclare());
}

// The result follows shotNumber and whether anything was captured: ball 3 alone makes it true at
// shot 1, and the same list gives false at shot 2.
TEST_F(TurnResolver, FirstShot8BallPocket) {
    gm.shotNumber = 1;
    EXPECT_FALSE(gm.FirstShot8BallPocket());
    gm.turnPocketedBalls = {Ball(3)};
    EXPECT_TRUE(gm.FirstShot8BallPocket());
    gm.shotNumber = 2;
    EXPECT_FALSE(gm.FirstShot8BallPocket());
}

} // namespace
