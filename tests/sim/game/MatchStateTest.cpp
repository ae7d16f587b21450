/*
 * Checks that a match state in the server's form can be put onto a table and that play then
 * continues exactly as it would have. Most cases start from MidMatch, change one aspect of it,
 * load it and compare lists, raw positions, events or the table hash. Other tests build tables
 * from a given layout, replay a shot on a played and on a loaded table, and compare the table's
 * planner with a separate one. Positions are compared as raw fixed-point values, so even a
 * difference of one unit fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "MatchSnapshot.h"
#include "ShotCorpus.h"
#include "TableFixture.h"
#include "sim/game/TableStateHash.h"
#include "sim/table/PoolConstants.h"
#include "sim/table/SimLog.h"

using sim::F64;
using sim::F64Vec3;
using C = sim::PoolConstants;

namespace {

// Keeps the list's order, so comparing results checks the order of the balls as well as which ones
// are present.
std::vector<int> Ids(const std::vector<sim::PoolBall*>& list) {
    std::vector<int> ids;
    for (const sim::PoolBall* b : list) {
        ids.push_back(b->Id);
    }
    return ids;
}

// Gives the raw fixed-point value the payload carries: Cm(40) is the raw form of 40/100, or 0.4.
int64_t Cm(int centimetres) { return F64::Ratio(centimetres, 100).Raw; }

// A consistent mid-match state: five balls on the table, the rest pocketed, player 2 to shoot on stripes.
GameSockets::MatchRoot MidMatch() {
    GameSockets::MatchRoot m;
    m.players = std::vector<GameSockets::Player>{simtest::PayloadPlayer(1, "one", false),
                                                 simtest::PayloadPlayer(2, "two", true)};
    m.nowPlaying = 2;
    GameSockets::PoolState s;
    s.declaredPocket = 3;
    s.shotNumber = 7;
    s.p1Color = sim::ColorType::Solids;
    s.p2Color = sim::ColorType::Stripes;
    s.tableType = "Decided";
    // The three lists run in parallel: entry 0 puts ball 12 at (0.40, 0.20) and entry 1 puts the
    // cue ball, id 0, at (-0.60, -0.05). The ids are deliberately out of ascending order, so a
    // test can tell the payload's order from the table's.
    s.onTableBalls = std::vector<int>{12, 0, 3, 8, 5};
    s.ballPositionsX = std::vector<int64_t>{Cm(40), Cm(-60), Cm(10), Cm(0), Cm(-20)};
    s.ballPositionsY = std::vector<int64_t>{Cm(20), Cm(-5), Cm(-30), Cm(0), Cm(25)};
    // Without 77 there are eleven pocketed balls, which with the five above account for all
    // sixteen ids from 0 to 15.
    s.pocketedBalls = std::vector<int>{9, 1, 77, 2, 4, 6, 7, 10, 11, 13, 14, 15}; // 77 is no ball: skipped
    s.ballInHand = true;
    m.state = s;
    return m;
}

// Counts pocketed events per ball id.
struct PocketedEvents {
    // Subscribe before the load, or its events are missed. The handlers keep a pointer to this
    // object, so it must not be moved or copied, and no ball may be pocketed once it is gone.
    explicit PocketedEvents(sim::PoolGameManager& gm) {
        for (sim::PoolBall* b : gm.allBalls) {
            b->OnPocketed.Subscribe([this, b] { ++count[b->Id]; });
        }
    }
    // Sums over every id, so an event from a ball that should not have raised one is noticed too.
    int Total() const {
        int n = 0;
        for (const auto& entry : count) {
            n += entry.second;
        }
        return n;
    }
    std::map<int, int> count;
};

TEST(LoadMatchState, TakesOverPlayersBallsTurnAndRulesState) {
    sim::PoolGameManager gm("Online");
    PocketedEvents events(gm);
    const auto m = MidMatch();
    ASSERT_TRUE(gm.LoadMatchState(m).Ok());

    ASSERT_EQ(gm.players.size(), 2u);
    EXPECT_EQ(gm.players[0].playerName, "one");
    ASSERT_TRUE(gm.players[1].playerProfile.has_value());
    EXPECT_EQ(*gm.players[1].playerProfile, *(*m.players)[1].profile);
    EXPECT_EQ(gm.players[1].isBot, std::optional<bool>(true));
    EXPECT_EQ(gm.players[0].colorType, sim::ColorType::Solids);
    EXPECT_EQ(gm.players[1].colorType, sim::ColorType::Stripes);
    ASSERT_NE(gm.turnPlayer, nullptr);
    // nowPlaying 2 is matched against the player's index, not the vector position, so it selects
    // element 1. turnPlayer points into the vector, and reallocating players would leave it
    // dangling.
    EXPECT_EQ(gm.turnPlayer, &gm.players[1]);
    EXPECT_EQ(gm.state, "Decided");
    EXPECT_EQ(gm.shotNumber, 7);
    EXPECT_EQ(gm.declaredPocket, 3);
    EXPECT_TRUE(gm.ballInHand);
    EXPECT_EQ(gm.winner, std::nullopt);
    EXPECT_FALSE(gm.onShot);

    // balls already live keep their list order; positions are the raw values exactly
    EXPECT_EQ(Ids(gm.balls), (std::vector<int>{0, 3, 5, 8, 12}));
    const auto& s = *m.state;
    for (size_t i = 0; i < s.onTableBalls->size(); ++i) {
        const sim::PoolBall* b = simtest::FindBall(gm, (*s.onTableBalls)[i]);
        EXPECT_EQ(b->Position, F64Vec3((*s.ballPositionsX)[i], (*s.ballPositionsY)[i], 0)) << b->Id;
        EXPECT_FALSE(b->IsPocketed);
    }
    // These lists do follow the payload: pocketing order, with the unknown 77 dropped.
    const std::vector<int> pocketed{9, 1, 2, 4, 6, 7, 10, 11, 13, 14, 15};
    EXPECT_EQ(Ids(gm.allPocketedBalls), pocketed);
    EXPECT_EQ(Ids(gm.ballsInRack), pocketed);
    for (int id : pocketed) {
        const sim::PoolBall* b = simtest::FindBall(gm, id);
        EXPECT_TRUE(b->IsPocketed);
        // The payload names no pocket for a pocketed ball, so a loaded one has number -1 and a
        // zero pocket position.
        EXPECT_EQ(b->pocketNumber, -1);
        EXPECT_EQ(b->pocketPos, F64Vec3());
        EXPECT_EQ(events.count[id], 1) << id;
    }
    // Eleven in total means that the five balls left on the table raised nothing.
    EXPECT_EQ(events.Total(), 11);
}

TEST(LoadMatchState, LoadingTheSameStateTwiceChangesNothingAndRaisesNoEventAgain) {
    sim::PoolGameManager gm("Online");
    PocketedEvents events(gm);
    const auto m = MidMatch();
    ASSERT_TRUE(gm.LoadMatchState(m).Ok());
    const uint64_t once = sim::TableStateHash(gm);
    const auto rack = Ids(gm.ballsInRack);
    ASSERT_TRUE(gm.LoadMatchState(m).Ok());
    EXPECT_EQ(sim::TableStateHash(gm), once);
    EXPECT_EQ(Ids(gm.ballsInRack), rack);
    // The counter saw both loads, so eleven means that the second raised no event for balls that
    // were already pocketed.
    EXPECT_EQ(events.Total(), 11);
}

TEST(LoadMatchState, PocketedBallBackOnTheTableAndNullOrEmptyPocketedLists) {
    sim::PoolGameManager gm("Online");
    ASSERT_TRUE(gm.LoadMatchState(MidMatch()).Ok());
    // the next state puts 9 back on the table and no longer lists it as pocketed
    auto m = MidMatch();
    // All three lists grow together, because the loader rejects a state whose id and position
    // counts differ.
    m.state->onTableBalls->push_back(9);
    m.state->ballPositionsX->push_back(Cm(70));
    m.state->ballPositionsY->push_back(Cm(-40));
    // The first entry is 9, the ball just put back on the table.
    m.state->pocketedBalls->erase(m.state->pocketedBalls->begin());
    ASSERT_TRUE(gm.LoadMatchState(m).Ok());
    const sim::PoolBall* nine = simtest::FindBall(gm, 9);
    EXPECT_FALSE(nine->IsPocketed);
    EXPECT_EQ(Ids(gm.balls), (std::vector<int>{0, 3, 5, 8, 12, 9})); // appended at the end
    // -1 means that the ball has no place in the rack, so coming back on the table must also clear
    // that.
    EXPECT_EQ(nine->rackPos(), -1);
    EXPECT_EQ(Ids(gm.allPocketedBalls), (std::vector<int>{1, 2, 4, 6, 7, 10, 11, 13, 14, 15}));

    // A null list and an empty one have to behave alike: nothing is pocketed.
    for (const bool null : {true, false}) {
        sim::PoolGameManager fresh("Online");
        auto none = MidMatch();
        none.state->pocketedBalls = null ? std::nullopt : std::optional<std::vector<int>>(std::vector<int>{});
        ASSERT_TRUE(fresh.LoadMatchState(none).Ok());
        EXPECT_TRUE(fresh.allPocketedBalls.empty());
        EXPECT_TRUE(fresh.ballsInRack.empty());
        // The state places only five balls. The other eleven stay live, because being absent from
        // onTableBalls does not pocket a ball.
        EXPECT_EQ(fresh.balls.size(), 16u); // balls named by neither list stay where they are
    }
}

TEST(LoadMatchState, TheSettlingStepSeparatesOverlapsAndAPlacedCueBallGivesWay) {
    for (const bool inHand : {false, true}) {
        sim::PoolGameManager gm("Online");
        auto m = MidMatch();
        // Entry 1 is the cue ball and entry 2 is ball 3, so the edits below move only the cue
        // ball.
        m.state->ballInHand = inHand;
        // cue ball 0 placed 1 cm into ball 3
        (*m.state->ballPositionsX)[1] = (*m.state->ballPositionsX)[2] - C::BALL_DIAMETER.Raw + Cm(1);
        (*m.state->ballPositionsY)[1] = (*m.state->ballPositionsY)[2];
        ASSERT_TRUE(gm.LoadMatchState(m).Ok());
        const sim::PoolBall* cue = gm.cueBall;
        const sim::PoolBall* three = simtest::FindBall(gm, 3);
        const F64 gap = F64Vec3::Length(three->Position - cue->Position);
        // The centres start one centimetre less than a diameter apart and must end one diameter
        // apart. The 64 raw units leave room for fixed-point rounding.
        EXPECT_LE(F64::Abs(gap - C::BALL_DIAMETER).Raw, 64) << inHand;
        // Comparing with inHand checks both directions: ball 3 keeps its exact x when the cue ball
        // is in hand, and has to move when it is not.
        EXPECT_EQ(three->Position.RawX == (*m.state->ballPositionsX)[2], inHand) << "only the cue ball moves in hand";
        EXPECT_FALSE(gm.onShot);
        EXPECT_EQ(gm.shotNumber, 7); // settling is not a shot
    }
}

TEST(LoadMatchState, InconsistentStateIsRejectedAndLeavesTheTableUntouched) {
    // Each spoil function breaks one thing in a fresh MidMatch, and error is a part of the message
    // that must appear. Id 16 is the first one past the sixteen balls, and the bracketed number in
    // a message is the entry's place in the list, not a ball id.
    const struct {
        const char* name;
        std::function<void(GameSockets::MatchRoot&)> spoil;
        const char* error;
    } cases[] = {
        {"no table", [](auto& m) { m.state.reset(); }, "state is null"},
        {"no on-table list", [](auto& m) { m.state->onTableBalls.reset(); }, "onTableBalls is null"},
        {"unknown on-table id", [](auto& m) { (*m.state->onTableBalls)[3] = 16; }, "onTableBalls[3] = 16 matches no ball"},
        {"negative on-table id", [](auto& m) { (*m.state->onTableBalls)[4] = -1; }, "matches no ball"},
        {"short x positions", [](auto& m) { m.state->ballPositionsX->pop_back(); }, "but 4 x and 5 y positions"},
        {"no y positions", [](auto& m) { m.state->ballPositionsY.reset(); }, "but 5 x and 0 y positions"},
        {"no players", [](auto& m) { m.players.reset(); }, "0 players, two are needed"},
        {"one player", [](auto& m) { m.players->pop_back(); }, "1 players, two are needed"},
        {"nowPlaying without value", [](auto& m) { m.nowPlaying.reset(); }, "nowPlaying has no value"},
        {"nowPlaying of nobody", [](auto& m) { m.nowPlaying = 3; }, "nowPlaying 3 matches neither player (1, 2)"},
    };
    for (const auto& c : cases) {
        sim::PoolGameManager gm("Online");
        // Names and indexes differ from those in MidMatch, so a load that replaced the players
        // before failing would be seen.
        gm.players = {sim::PoolPlayer(sim::ColorType::Open, "before", 5, false),
                      sim::PoolPlayer(sim::ColorType::Open, "after", 6, false)};
        // Set after the assignment above, which may move the vector's storage and would invalidate
        // an earlier pointer.
        gm.turnPlayer = &gm.players[1];
        PocketedEvents events(gm);
        // Taken once the table is fully set up, so a later difference can only come from the
        // rejected load.
        const uint64_t before = sim::TableStateHash(gm);
        auto m = MidMatch();
        c.spoil(m);
        const auto error = gm.LoadMatchState(m);
        ASSERT_FALSE(error.Ok()) << c.name;
        const std::string text = error.GetError().Text();
        EXPECT_NE(text.find(c.error), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(sim::TableStateHash(gm), before) << c.name;
        EXPECT_EQ(gm.players[0].playerName, "before") << c.name;
        EXPECT_EQ(gm.turnPlayer, &gm.players[1]) << c.name;
        EXPECT_EQ(events.Total(), 0) << c.name;
    }
    // a tutorial table has no ball until its layout is given
    sim::PoolGameManager tutorial("Tutorial");
    // The same state loads on an online table. Here its ids match nothing, because the table still
    // has no balls.
    EXPECT_FALSE(tutorial.LoadMatchState(MidMatch()).Ok());
    EXPECT_TRUE(tutorial.balls.empty());
}

TEST(GivenLayout, TutorialAndTrainingLayoutsThenTheStateLoad) {
    for (const bool training : {false, true}) {
        sim::PoolGameManager gm(training ? "Training" : "Tutorial");
        auto m = MidMatch();
        (*m.state->onTableBalls)[0] = 42; // the first entry is the cue ball whatever it holds
        (*m.state->onTableBalls)[1] = 12;
        // The ids are now 42, 12, 3, 8, 5. The first entry becomes the cue ball at (0.40, 0.20),
        // and ball 12 takes the second position, (-0.60, -0.05).
        const auto error = training ? gm.InitializeBallsForTraining(m) : gm.InitializeBallsForTutorial(m);
        ASSERT_TRUE(error.Ok());
        // The created balls are in ascending id order, not in the order of the layout.
        EXPECT_EQ(Ids(gm.allBalls), (std::vector<int>{0, 3, 5, 8, 12}));
        EXPECT_EQ(gm.cueBall->Position, F64Vec3(Cm(40), Cm(20), 0));
        EXPECT_EQ(gm.ball8, simtest::FindBall(gm, 8));
        ASSERT_NE(simtest::FindBall(gm, 12), nullptr);
        EXPECT_EQ(simtest::FindBall(gm, 12)->Position, F64Vec3(Cm(-60), Cm(-5), 0));
        // the state load then finds every ball of the layout (42 is no ball)
        EXPECT_FALSE(gm.LoadMatchState(m).Ok());
        // The unmodified state gives the first position to ball 12 and the second to the cue ball,
        // so the check below proves that the load moved the cue ball.
        ASSERT_TRUE(gm.LoadMatchState(MidMatch()).Ok());
        EXPECT_EQ(gm.cueBall->Position, F64Vec3(Cm(-60), Cm(-5), 0));
        EXPECT_TRUE(gm.ballsInRack.empty()); // the pocketed ids name balls this layout does not have
    }
}

TEST(GivenLayout, BadLayoutIsRejectedAndRepeatedIdsGetOneBall) {
    sim::PoolGameManager gm("Tutorial");
    auto m = MidMatch();
    // Leaves four y positions for five ids.
    m.state->ballPositionsY->pop_back();
    EXPECT_FALSE(gm.InitializeBallsForTutorial(m).Ok());
    m.state.reset();
    EXPECT_FALSE(gm.InitializeBallsForTraining(m).Ok());
    m = MidMatch();
    m.state->onTableBalls.reset();
    EXPECT_FALSE(gm.InitializeBallsForTutorial(m).Ok());
    m = MidMatch();
    m.state->onTableBalls->clear();
    // The first entry defines the cue ball, so an empty list cannot describe a table.
    EXPECT_FALSE(gm.InitializeBallsForTutorial(m).Ok());
    // None of the four rejected layouts may leave a ball behind.
    EXPECT_TRUE(gm.allBalls.empty());

    // a repeated id (or the cue ball's id again) would make a second ball the state loader cannot address:
    // the first position of an id wins
    m = MidMatch();
    m.state->onTableBalls = std::vector<int>{0, 3, 3, 0, 8};
    // Entries 2 and 3 repeat ids and are dropped together with their positions. Ball 3 keeps the
    // position of entry 1, and ball 8 still reads entry 4, so skipping an entry must not shift the
    // later ones.
    ASSERT_TRUE(gm.InitializeBallsForTutorial(m).Ok());
    EXPECT_EQ(Ids(gm.balls), (std::vector<int>{0, 3, 8}));
    EXPECT_EQ(simtest::FindBall(gm, 3)->Position, F64Vec3(Cm(-60), Cm(-5), 0));
    EXPECT_EQ(simtest::FindBall(gm, 8)->Position, F64Vec3(Cm(-20), Cm(25), 0));
    EXPECT_EQ(gm.cueBall->Position, F64Vec3(Cm(40), Cm(20), 0));
}

// A table loaded from a snapshot plays the next shot exactly like the table the snapshot was taken from.
TEST(LoadMatchState, SnapshotThenStrikeEqualsTheReplayedShot) {
    int compared = 0;
    int scratchedBreaks = 0;
    for (int k = 0; k < 40; ++k) {
        auto played = simtest::RackedTable();
        // The break depends on this seed alone. The second table below uses the same one and so
        // reaches the same position on its own.
        simtest::Rng rng(1000 + k);
        simtest::Play(*played, simtest::BreakStrike(*played, rng));
        simtest::RunToRest(*played);
        const GameSockets::MatchRoot snapshot = simtest::SnapshotOf(*played);
        const std::vector<int> order = Ids(played->balls);
        // The cue ball at the end of the live list marks a scratched break, as it is put back
        // there after being pocketed. The comparison adds 1 for each such round.
        scratchedBreaks += order.back() == 0;

        // loading its own snapshot changes nothing a later shot reads
        auto same = simtest::RackedTable();
        simtest::Rng again(1000 + k);
        simtest::Play(*same, simtest::BreakStrike(*same, again));
        simtest::RunToRest(*same);
        // This table already has the snapshot's positions and list order, so the load must leave
        // both as they are.
        ASSERT_TRUE(same->LoadMatchState(snapshot).Ok());
        ASSERT_EQ(Ids(same->balls), order) << k;
        for (size_t i = 0; i < order.size(); ++i) {
            ASSERT_EQ(same->balls[i]->Position, played->balls[i]->Position) << k;
        }

        sim::PoolGameManager loaded("Online");
        ASSERT_TRUE(loaded.LoadMatchState(snapshot).Ok());
        if (Ids(loaded.balls) != order) {
            // A scratched break returned the cue ball to the end of the live list; a loaded table keeps its
            // own list order, so only the positions can be compared.
            ASSERT_EQ(order.back(), 0) << k;
            ASSERT_EQ(loaded.balls.size(), order.size()) << k;
            for (const sim::PoolBall* b : loaded.balls) {
                EXPECT_EQ(b->Position, simtest::FindBall(*played, b->Id)->Position) << k;
            }
            continue;
        }
        simtest::Rng shotRng(500 + k);
        // Only the played table places the cue ball. The loaded one gets the spot through the
        // shot, which carries the cue ball's position.
        if (played->ballInHand) {
            simtest::PlaceInHand(*played, shotRng, F64::FromDecimal4("-1.2"), F64::FromDecimal4("1.2"));
        }
        const simtest::Strike strike = simtest::CutStrike(*played, shotRng, F64::One);
        // Has to come after the placement and before the strike, because ShotOf reads where the
        // cue ball is at that moment.
        const GameSockets::PoolShot shot = simtest::ShotOf(*played, strike.power, strike.top, strike.side);
        // Both tables go through the same Replay call, so the strikes cannot differ in how they
        // are made.
        simtest::Replay(*played, shot);
        simtest::Replay(loaded, shot);
        const int stepsPlayed = simtest::RunToRest(*played);
        const int stepsLoaded = simtest::RunToRest(loaded);
        // Equal step counts catch shots that ran differently but came to rest alike.
        EXPECT_EQ(stepsLoaded, stepsPlayed) << k;
        // A fatal check, because the loop below indexes both lists together and needs them to have
        // the same length and order.
        ASSERT_EQ(Ids(loaded.balls), Ids(played->balls)) << k;
        for (size_t i = 0; i < loaded.balls.size(); ++i) {
            EXPECT_EQ(loaded.balls[i]->Position, played->balls[i]->Position) << k << " ball " << loaded.balls[i]->Id;
        }
        EXPECT_EQ(Ids(loaded.allPocketedBalls), Ids(played->allPocketedBalls)) << k;
        EXPECT_EQ(Ids(loaded.ballsInRack), Ids(played->ballsInRack)) << k;
        EXPECT_EQ(loaded.turnPlayer->index, played->turnPlayer->index) << k;
        EXPECT_EQ(loaded.ballInHand, played->ballInHand) << k;
        EXPECT_EQ(loaded.state, played->state) << k;
        EXPECT_EQ(sim::TableStateHash(loaded), sim::TableStateHash(*played)) << k;
        ++compared;
    }
    // Keeps the test from passing when too few rounds reach the shot comparison.
    EXPECT_GE(compared, 30);
    // Every round is either compared or skipped for a scratched break, so a list order that
    // differs for another reason cannot go unnoticed.
    EXPECT_EQ(compared + scratchedBreaks, 40);
}


// The table's own planner answers like a planner made over the same table, and moves no ball.
TEST(GameManager, ComputerPlayerPlansThroughTheTable) {
    std::vector<std::string> lines;
    // The sink writes into the local vector, so the previous one has to be put back before this
    // function ends.
    const auto previous = sim::SimLog::SetSink(
        [&lines](std::string_view line, sim::SimLog::Level) { lines.emplace_back(line); });
    sim::PoolBotSkillProfile profile;
    profile.TargetSelection = profile.PocketSelection = profile.Aiming = sim::SkillLevel::High;
    for (const bool breakShot : {true, false}) {
        // The break case uses a fresh rack with two players added. The other case loads MidMatch,
        // where player 2 shoots at stripes.
        sim::PoolGameManager gm("Online");
        if (!breakShot) {
            ASSERT_TRUE(gm.LoadMatchState(MidMatch()).Ok());
        } else {
            simtest::AddPlayers(gm);
        }
        const uint64_t before = sim::TableStateHash(gm);
        sim::PoolBall* ball = nullptr;
        int pocket = -1;
        sim::F64Vec2 aim;
        sim::ShotType type = sim::ShotType::Direct;
        ASSERT_TRUE(gm.TrySelectBotShot(profile, ball, pocket, aim, type)) << breakShot;
        // Planning must not disturb the table. The second planner below also relies on this, since
        // it has to start from the same position.
        EXPECT_EQ(sim::TableStateHash(gm), before);

        sim::PoolBotPlanner own(gm);
        sim::PoolBall* ownBall = nullptr;
        int ownPocket = -1;
        sim::F64Vec2 ownAim;
        sim::ShotType ownType = sim::ShotType::Direct;
        ASSERT_TRUE(own.TrySelectBotShot(profile, ownBall, ownPocket, ownAim, ownType));
        EXPECT_EQ(ball, ownBall);
        EXPECT_EQ(pocket, ownPocket);
        // Exact equality is intended: the same profile on the same table must lead to the same
        // aim, whichever planner is asked.
        EXPECT_EQ(aim, ownAim);
        EXPECT_EQ(type, ownType);
        EXPECT_EQ(gm.LastBreakStrategy(), own.LastBreakStrategy());
        sim::PoolBotPlanner::BotAimDebug debug, ownDebug;
        EXPECT_EQ(gm.TryGetBotAimDebug(debug), own.TryGetBotAimDebug(ownDebug));
        EXPECT_EQ(debug.BallId, ownDebug.BallId);
        if (!breakShot) {
            EXPECT_EQ(ball, simtest::FindBall(gm, 12)) << "the only stripe left for the stripes player";
        }
    }
    sim::SimLog::SetSink(previous);
    // Two tables with two planners each make four lines, so neither planner may log twice or stay
    // silent.
    EXPECT_EQ(lines.size(), 4u); // one decision line per planner and table
}

} // namespace
