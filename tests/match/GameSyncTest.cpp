// Reconciliation by shot number, on one client and between two clients fed by one server.
#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/TableCheck.h"
#include "tests/match/support/TwoPeerHarness.h"

#include "match/modes/Baseline.h"
#include "sim/game/LiveOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace match::testing {
namespace {

// A firm break from the baseline's cue-ball spot that leaves the cue ball on the table.
GameSockets::PoolShot Break() {
    GameSockets::PoolShot shot;
    shot.shotNumber = 1;
    shot.declaredPocket = -1;
    // The position is given as raw integers, the same form as Position.RawX and RawY, which
    // another test below copies straight into these fields. The direction is written as floats and
    // goes through R first.
    shot.cueBallX = -2727304232;
    shot.cueBallY = 0;
    shot.shotDirectionX = R(6.4f);
    shot.shotDirectionY = R(0.08f);
    return shot;
}

class SyncTest : public MatchTestEnv {
protected:
    // The baseline with two people ("p1", "p2") after the server played the break.
    MatchRootPtr AfterTheBreak() {
        auto baseline = LoadBaseline("test");
        auto root = std::make_shared<GameSockets::MatchRoot>(*baseline);
        (*root->players)[0].id = "p1";
        (*root->players)[1].id = "p2";
        (*root->players)[1].isBot = false;
        root->matchId = "match-7";
        // The server plays the break before any client exists, so the peers built from the result
        // start at shot number 1 and the first shot of a test is number 2.
        ServerTable server(root);
        MatchRootPtr after = server.Play(Break());
        // This has to be an EXPECT: the ASSERT macros return without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_EQ(after->state->shotNumber, 1);
        return after;
    }
    // Waits until neither table has a rolling shot, then runs 0.1 s more so that work put off to a
    // later frame gets done. A failed wait ends this helper, not the test that called it.
    void Settle(TwoPeerHarness& h) {
        ASSERT_TRUE(RunUntil([&] { return !h.a.Table().onShot && !h.b.Table().onShot; }));
        RunFor(0.1);
    }
    // The turn is read from a's table at the moment of the call. The reference stays with that
    // peer when the turn passes, so a test that needs the next shooter has to ask again.
    TwoPeerHarness::Peer& Shooter(TwoPeerHarness& h) {
        return h.a.Table().turnPlayer->index == 1 ? h.a : h.b;
    }
    // The server's state as a fresh table builds it.
    TableView Loaded(const MatchRootPtr& state) {
        sim::PoolGameManager fresh("Online");
        EXPECT_TRUE(fresh.LoadMatchState(*state).Ok());
        // The balls are brought into the order the state lists them before the table is read,
        // because a TableView holds ids and coordinates as parallel lists in table order.
        sim::FollowListedOrder(fresh, *state->state->onTableBalls);
        return TableOf(fresh);
    }
};

TEST_F(SyncTest, TheShooterIsInSyncAndTheOtherReplaysTheMove) {
    TwoPeerHarness h(AfterTheBreak());
    TwoPeerHarness::Peer& shooter = Shooter(h);
    TwoPeerHarness::Peer& other = h.Other(shooter);
    TableView played;
    TableView replayed;
    // Both views are taken as the turn ends, so they show where the balls came to rest by rolling.
    // A comparison made only at the end of the test could not tell a true replay from a loaded
    // state.
    shooter.Table().OnTurnEnd.Subscribe([&] { played = TableOf(shooter.Table()); });
    other.Table().OnTurnEnd.Subscribe([&] { replayed = TableOf(other.Table()); });

    shooter.view->Shoot(-0.3f, 0.95f, 0.7f, 0.2f, -0.4f);
    // The server answers at once, while the shot still rolls on the shooter's table: it waits for rest.
    const MatchRootPtr state = h.Accept(shooter);
    EXPECT_TRUE(log.Contains("[GameSyncModule] GameManager is on shot, waiting..."));
    Settle(h);

    ASSERT_EQ(shooter.view->synced.size(), 1u);
    ASSERT_EQ(other.view->synced.size(), 1u);
    EXPECT_TRUE(log.Contains("[GameSyncModule] Already in sync."));
    EXPECT_TRUE(log.Contains("[GameSyncModule] One shot behind. Playing catch-up move..."));
    EXPECT_EQ(other.view->highlightOff, 1);
    EXPECT_EQ(other.view->ballInHandOff, 1);
    EXPECT_EQ(replayed, played) << "the replay is the shot that was played";
    EXPECT_EQ(TableOf(shooter.Table()), TableOf(other.Table()));
    // With the line above this ties three tables together: the shooter's, the replayed one and one
    // built from the server's state alone. Two clients that drifted in the same way would still
    // fail here.
    EXPECT_EQ(TableOf(other.Table()), Loaded(state));
    // One turn end shows that the shot really rolled on the other table. In the next test the
    // count is 0, because there the state is loaded instead.
    EXPECT_EQ(other.view->turnEnds, 1);
}

TEST_F(SyncTest, OneAheadWithoutItsMoveLoadsTheState) {
    TwoPeerHarness h(AfterTheBreak());
    TwoPeerHarness::Peer& shooter = Shooter(h);
    TwoPeerHarness::Peer& other = h.Other(shooter);
    shooter.view->Shoot(0.4f, -0.9f, 0.8f);
    // With false the state is held back from the other peer, so the test can change it first and
    // push it by hand.
    MatchRootPtr state = h.Accept(shooter, false);
    // The other client is one shot behind and would replay this move. Without it the catch-up
    // branch is still entered, and still logs its line, but it has to load the balls from the
    // state.
    state->state->lastPerformedMove.reset();
    h.Push(other, state);
    Settle(h);
    EXPECT_TRUE(log.Contains("[GameSyncModule] One shot behind. Playing catch-up move..."));
    // The log line is the same with and without a replay, so the count of turn ends is what tells
    // the two outcomes apart.
    EXPECT_EQ(other.view->turnEnds, 0) << "nothing was replayed";
    EXPECT_EQ(TableOf(shooter.Table()), TableOf(other.Table()));
    EXPECT_EQ(TableOf(other.Table()).pocketed, TableOf(shooter.Table()).pocketed);
    ASSERT_EQ(other.view->synced.size(), 1u);
}

TEST_F(SyncTest, AClientThatMissedTwoShotsLoadsTheLatest) {
    TwoPeerHarness h(AfterTheBreak());
    TwoPeerHarness::Peer& shooter = Shooter(h);
    TwoPeerHarness::Peer& other = h.Other(shooter);
    shooter.view->Shoot(0.4f, -0.9f, 0.8f);
    h.Accept(shooter, false);
    Settle(h);
    shooter.view->Shoot(-1.0f, 0.05f, 0.6f);
    const MatchRootPtr latest = h.Accept(shooter, false);
    Settle(h);
    // Read before the push, because the hard sync overwrites the number. The break left it at 1
    // and two shots were missed, so the expected log line says Server: 3, Local: 1.
    const int local = other.Table().shotNumber;
    h.Push(other, latest);
    EXPECT_TRUE(log.Contains("[GameSyncModule] Out of sync (Server: " + std::to_string(local + 2) +
                             ", Local: " + std::to_string(local) + "). Hard syncing."));
    EXPECT_TRUE(other.view->synced.empty()) << "announced after the end of the frame";
    // The table is loaded within the push, but the notice is put off. One frame is enough to
    // deliver it.
    Frame();
    EXPECT_EQ(other.view->synced.size(), 1u);
    EXPECT_EQ(TableOf(shooter.Table()), TableOf(other.Table()));
    EXPECT_EQ(other.Table().shotNumber, shooter.Table().shotNumber);
}

TEST_F(SyncTest, ARefusedShotIsUndoneByTheHardSync) {
    TwoPeerHarness h(AfterTheBreak());
    TwoPeerHarness::Peer& shooter = Shooter(h);
    TwoPeerHarness::Peer& other = h.Other(shooter);
    const TableView before = TableOf(shooter.Table());
    shooter.view->Shoot(1.0f, 0.0f, 0.9f);
    Settle(h);
    // The client counts its shot when it is struck, without waiting for the server: the table
    // stands at 2 while the server is still at 1. The refusal below depends on this gap.
    ASSERT_EQ(shooter.Table().shotNumber, before.shotNumber + 1);
    h.Refuse(shooter, "err_socket_match_userIsNotOnMatch");
    EXPECT_EQ(shooter.view->toasts, std::vector<std::string>{"User not on match"});
    // The refusal shows its toast at once and the hard sync follows after a pause, which 1.1 s
    // covers.
    RunFor(1.1);
    ASSERT_EQ(shooter.view->hardSyncs, 1);
    // State requests wait in the harness until the test answers them, so nothing has been undone
    // up to here. The return value shows that one request was waiting.
    EXPECT_EQ(h.AnswerStateRequests(shooter), 1);
    EXPECT_EQ(shooter.link->requestedMatchIds, std::vector<std::string>{""}) << "the own match";
    Settle(h);
    EXPECT_TRUE(log.Contains("[GameSyncModule] Out of sync (Server: " + std::to_string(before.shotNumber) +
                             ", Local: " + std::to_string(before.shotNumber + 1) + "). Hard syncing."));
    EXPECT_EQ(TableOf(shooter.Table()), before) << "the server behind: the local shot is undone";
    EXPECT_EQ(TableOf(shooter.Table()), TableOf(other.Table()));
}

// The turn went on and the next shot was struck before a slow server answered the one before: the late answer and
// the late push of that shot are older than the table and undo nothing.
TEST_F(SyncTest, LateNewsOfTheShotBeforeDoesNotUndoTheShotStruckSince) {
    TwoPeerHarness h(AfterTheBreak());
    TwoPeerHarness::Peer& shooter = Shooter(h);
    TwoPeerHarness::Peer& other = h.Other(shooter);
    shooter.view->Shoot(0.4f, -0.9f, 0.8f);
    Settle(h);
    shooter.view->Shoot(-1.0f, 0.05f, 0.6f);
    Settle(h);
    const TableView struck = TableOf(shooter.Table());

    // Two moves are waiting and the older one is answered first. Its state carries number 2 while
    // the table is already at 3, and the answer to the second shot is still due.
    const MatchRootPtr first = h.Accept(shooter);
    Settle(h);
    Frame();
    EXPECT_TRUE(log.Contains("[GameSyncModule] Outdated state (Server: " + std::to_string(struck.shotNumber - 1) +
                             ", Local: " + std::to_string(struck.shotNumber) + ")"));
    EXPECT_EQ(TableOf(shooter.Table()), struck) << "the second shot stays on the table";
    const MatchRootPtr second = h.Accept(shooter);
    Settle(h);
    // Now no answer is due, unlike at the first late state. The server has already confirmed
    // number 3, so the old state 2 must still leave the table alone.
    h.Push(shooter, first);
    Settle(h);
    Frame();

    // The log is not cleared in this test, so this covers the late answer as well as the late
    // push.
    EXPECT_FALSE(log.Contains("Hard syncing."));
    EXPECT_EQ(shooter.view->turnEnds, 2) << "each shot rolled once";
    EXPECT_EQ(shooter.view->synced.size(), 1u) << "only the answer to the second shot was applied";
    EXPECT_EQ(TableOf(shooter.Table()), Loaded(second));
    EXPECT_EQ(TableOf(other.Table()), TableOf(shooter.Table()));
}

// Without an answer on its way an older state is the server's word again: it never counted the shot.
TEST_F(SyncTest, AnOlderStateUndoesTheShotOnceItsAnswerHasFailed) {
    TwoPeerHarness h(AfterTheBreak());
    TwoPeerHarness::Peer& shooter = Shooter(h);
    const TableView before = TableOf(shooter.Table());
    shooter.view->Shoot(1.0f, 0.0f, 0.9f);
    Settle(h);
    // The server has not accepted anything, so its current state is still the one from before the
    // shot: number 1 against 2 on the table, with the move unanswered in the link.
    h.Push(shooter, h.server.current);
    Settle(h);
    Frame();
    ASSERT_EQ(shooter.Table().shotNumber, before.shotNumber + 1) << "kept while its answer is due";

    // The move is taken out of the queue before its callback runs. It has to be moved into a local
    // first, since pop_front destroys the element that front refers to.
    PeerLink::Move lost = std::move(shooter.link->moves.front());
    shooter.link->moves.pop_front();
    // A default Acknowledgement is null, so the client learns that its shot got no answer, without
    // an error code or a state.
    lost.callback(Acknowledgement()); // the transport's own time-out
    // This is the same state as in the first push. Just the pending answer has gone, and that
    // alone turns it from outdated into one that is applied.
    h.Push(shooter, h.server.current);
    Settle(h);
    Frame();
    EXPECT_EQ(TableOf(shooter.Table()), before);
    // One notice for two pushes: the state that was held off is not announced.
    EXPECT_EQ(shooter.view->synced.size(), 1u);
}

TEST_F(SyncTest, AnotherShotUnderTheSameNumberIsReplacedByTheServersState) {
    // The server played one shot under the number, this table struck another (its own earlier strike had been
    // sent before an older state put the table back, and the turn was struck again): equal numbers, two tables.
    const MatchRootPtr start = AfterTheBreak();
    TwoPeerHarness h(start);
    TwoPeerHarness::Peer& shooter = Shooter(h);
    GameSockets::PoolShot kept;
    kept.shotNumber = start->state->shotNumber + 1;
    kept.declaredPocket = -1;
    // The server's shot starts from the cue ball's present spot on the shooter's table, so the two
    // shots differ in their strike and not in where they begin.
    kept.cueBallX = shooter.Table().cueBall->Position.RawX;
    kept.cueBallY = shooter.Table().cueBall->Position.RawY;
    kept.shotDirectionX = R(-1.0f);
    kept.shotDirectionY = R(0.3f);
    // A separate server table plays the other shot, which leaves the harness's own server at the
    // start state.
    ServerTable elsewhere(start);
    const MatchRootPtr served = elsewhere.Play(kept);
    shooter.view->Shoot(0.4f, -0.9f, 0.8f);
    Settle(h);
    ASSERT_EQ(shooter.Table().shotNumber, served->state->shotNumber);
    // Together with the equal numbers this is the precondition of the test. If both shots ended
    // alike, the push would find the table in sync and the branch for another shot would not be
    // reached.
    ASSERT_NE(TableOf(shooter.Table()), Loaded(served));

    // The shooter's own strike was never accepted or refused, so its answer is still due. That
    // holds off an older state, but not one with the same number and other balls.
    h.Push(shooter, served);
    Settle(h);
    Frame();
    EXPECT_TRUE(log.Contains("[GameSyncModule] Out of sync (Server: " + std::to_string(kept.shotNumber) +
                             ", Local: " + std::to_string(kept.shotNumber) + ", another shot). Hard syncing."));
    EXPECT_EQ(TableOf(shooter.Table()), Loaded(served));
    // The table is the server's now: the same state again finds it in sync.
    log.Clear();
    h.Push(shooter, served);
    Settle(h);
    EXPECT_TRUE(log.Contains("[GameSyncModule] Already in sync."));
    // This needs the cleared log, because the first push left a hard-sync line in it.
    EXPECT_FALSE(log.Contains("Hard syncing."));
    EXPECT_EQ(TableOf(shooter.Table()), Loaded(served));
}

TEST_F(SyncTest, TheAcknowledgementAndThePushOfOneShotApplyOnce) {
    TwoPeerHarness h(AfterTheBreak());
    TwoPeerHarness::Peer& shooter = Shooter(h);
    shooter.view->Shoot(-0.3f, 0.95f, 0.7f);
    const MatchRootPtr state = h.Accept(shooter);
    // The acknowledgement and the push both arrive while the shot may still be rolling. Each is
    // reported as synced once the table rests, hence 2 notices, but the balls roll just once.
    h.Push(shooter, state);
    Settle(h);
    EXPECT_EQ(shooter.view->synced.size(), 2u);
    EXPECT_EQ(shooter.view->turnEnds, 1);
    EXPECT_EQ(TableOf(shooter.Table()), TableOf(h.Other(shooter).Table()));
}

// A scratched cue ball put back on the table touching another ball: loading the state settles it off that ball,
// the client that played the shot keeps it touching. Only the cue ball differs, and it is in hand: the next shot
// carries its position, so both tables are equal again after it.
TEST_F(SyncTest, AScratchedCueBallSettlesOnlyWhereTheStateWasLoaded) {
    TwoPeerHarness h(AfterTheBreak());
    TwoPeerHarness::Peer& shooter = Shooter(h);
    TwoPeerHarness::Peer& other = h.Other(shooter);
    shooter.view->Shoot(0.2f, 1.0f, 0.5f);
    h.Accept(shooter);
    Settle(h);
    // These are copies that get edited below. The later distance check therefore reads both tables
    // anew.
    TableView played = TableOf(shooter.Table());
    TableView loaded = TableOf(other.Table());
    ASSERT_TRUE(played.ballInHand);
    ASSERT_NE(played, loaded) << "no longer the case: this test can go";
    // Ball id 0 is the cue ball. The index comes from the shooter's list and is later used on both
    // tables, so it relies on both listing the balls in the same order.
    const std::size_t cue = std::find(played.ids.begin(), played.ids.end(), 0) - played.ids.begin();
    // Zeroing the cue ball in both copies takes it out of the comparison, so that a difference in
    // any other ball still shows.
    for (TableView* t : {&played, &loaded}) {
        const std::size_t at = std::find(t->ids.begin(), t->ids.end(), 0) - t->ids.begin();
        t->xs[at] = 0;
        t->ys[at] = 0;
    }
    EXPECT_EQ(played, loaded) << "only the cue ball differs";
    // The difference is in raw units and covers the x coordinate: the settling may move the cue
    // ball by a hair, not to another spot.
    EXPECT_LT(std::abs(TableOf(shooter.Table()).xs[cue] - TableOf(other.Table()).xs[cue]), 1000);

    // Asked again because the turn may have passed after the scratch. Whoever is next sends the
    // cue ball's position with the shot, and that removes the difference.
    TwoPeerHarness::Peer& next = Shooter(h);
    next.view->Shoot(-0.5f, -0.5f, 0.6f);
    h.Accept(next);
    Settle(h);
    EXPECT_EQ(TableOf(h.a.Table()), TableOf(h.b.Table()));
}

TEST_F(SyncTest, APlayedMatchStaysTheSameOnBothClients) {
    TwoPeerHarness h(AfterTheBreak());
    const float strokes[][3] = {{0.4f, -0.9f, 0.8f}, {-1.0f, 0.05f, 0.6f}, {0.7f, 0.7f, 0.9f},
                                {-0.2f, -1.0f, 0.5f}, {1.0f, 0.3f, 1.0f},  {-0.6f, 0.4f, 0.7f}};
    for (const auto& s : strokes) {
        TwoPeerHarness::Peer& shooter = Shooter(h);
        shooter.view->Shoot(s[0], s[1], s[2]);
        Settle(h);
        // Here the answer comes after the balls have come to rest, whereas other tests accept the
        // shot while it may still roll. The tables have to agree either way.
        h.Accept(shooter);
        Settle(h);
        // An ASSERT, so the match stops at the first shot that parts the tables. Later strokes
        // would start from different positions and their failures would say nothing new.
        ASSERT_EQ(TableOf(h.a.Table()), TableOf(h.b.Table())) << "after shot " << h.a.Table().shotNumber;
        ASSERT_EQ(TableOf(h.a.Table()), Loaded(h.server.current));
        // A finished game takes no further strokes, so the list may be cut short.
        if (h.a.Table().state == "GameOver") {
            break;
        }
    }
}

// One client without a second peer or a harness server: states are handed to its sync module
// directly or through the link, so each reply can be shaped freely.
class GameSyncModuleTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        view = std::make_unique<CoreView>(GameMode::Online, model, &link, "p1");
        start = AfterTheBreak();
        view->InitializeGame(std::make_shared<GameSockets::MatchRoot>(*start));
    }
    void TearDown() override {
        // The view was built with the model and a pointer to link, so it goes first, before the
        // base class tears down its part.
        view.reset();
        SyncTest::TearDown();
    }
    MatchRootPtr With(const std::string& statusRecall, std::optional<int> winner) {
        // Changes go into a copy. The tests compare against start->state->shotNumber, so start
        // itself has to keep its number.
        auto root = std::make_shared<GameSockets::MatchRoot>(*start);
        root->statusRecall = statusRecall;
        root->winner = winner;
        root->state->shotNumber += 3; // would be a hard sync if it were applied
        return root;
    }
    PeerLink link;
    std::unique_ptr<CoreView> view;
    MatchRootPtr start;
};

TEST_F(GameSyncModuleTest, StateRepliesAreSortedByStatusAndWinner) {
    struct Case {
        const char* statusRecall;
        std::optional<int> winner;
        bool ended;
        bool applied;
    };
    // The cases fix the order of precedence: TIMEDOUT wins over a winner, and a winner ends the
    // match even when the status is PLAYED. What is left is applied.
    const Case cases[] = {
        {"PLAYED", std::nullopt, false, true},
        {"FINISHED", std::nullopt, true, false},
        {"PLAYED", 2, true, false},
        {"TIMEDOUT", 2, false, false}, // a timed-out turn is ignored, winner or not
        {"TIMEDOUT", std::nullopt, false, false},
        {"finished", std::nullopt, false, true}, // exact comparisons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.statusRecall << " winner " << c.winner.value_or(0));
        // An applied case leaves the table three shots on, at 4 instead of 1. Setting up again
        // puts every case back at the start, and the two lists are emptied because the view is
        // shared.
        view->InitializeGame(std::make_shared<GameSockets::MatchRoot>(*start));
        view->matchEnded.clear();
        view->synced.clear();
        view->gameSyncModule->HandleStateResponse(With(c.statusRecall, c.winner));
        RunFor(0.05);
        EXPECT_EQ(view->matchEnded.size(), c.ended ? 1u : 0u);
        EXPECT_EQ(view->synced.size(), c.applied ? 1u : 0u);
        EXPECT_EQ(view->gameManager->shotNumber, start->state->shotNumber + (c.applied ? 3 : 0));
    }
    view->gameSyncModule->HandleStateResponse(nullptr);
    EXPECT_EQ(view->syncErrors, std::vector<std::string>{"Received null match root"});
}

TEST_F(GameSyncModuleTest, AStateWithoutATableOrThatDoesNotFitChangesNothing) {
    const TableView before = TableOf(*view->gameManager);
    auto noTable = std::make_shared<GameSockets::MatchRoot>(*start);
    noTable->state.reset();
    view->MatchStateProxy(noTable);
    auto badId = std::make_shared<GameSockets::MatchRoot>(*start);
    // Two shots ahead, 3 against 1, calls for a hard sync, so the state is really loaded and its
    // bad ball id comes to light.
    badId->state->shotNumber += 2;
    (*badId->state->onTableBalls)[3] = 16;
    view->MatchStateProxy(badId);
    RunFor(0.1);
    ASSERT_EQ(view->syncErrors.size(), 2u);
    EXPECT_EQ(view->syncErrors[0], "State Null");
    EXPECT_EQ(view->syncErrors[1], "match state: onTableBalls[3] = 16 matches no ball");
    EXPECT_TRUE(log.Contains("[GameSyncModule] State is null!"));
    EXPECT_TRUE(view->synced.empty());
    // The bad state is turned down as a whole: neither its number nor the balls listed before the
    // bad one reach the table.
    EXPECT_EQ(TableOf(*view->gameManager), before);
}

TEST_F(GameSyncModuleTest, RepliesAfterANewSetUpAreDropped) {
    view->gameSyncModule->RequestStateAsync().Forget();
    ASSERT_EQ(link.stateRequests.size(), 1u);
    view->InitializeGame(std::make_shared<GameSockets::MatchRoot>(*start)); // the old module is gone
    // The link still holds the callback of the old module and calls it now. The reply is PLAYED
    // and three shots ahead, so a live module would have applied it; an empty list means it was
    // dropped.
    link.stateRequests.front()(With("PLAYED", std::nullopt));
    RunFor(0.1);
    EXPECT_TRUE(view->synced.empty());
}

} // namespace
} // namespace match::testing
