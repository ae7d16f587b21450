// A frame driver over the real match core: shots computed from the input, struck, answered by the local
// referees and reconciled, in the offline, training and tutorial modes.
#include "tests/match/support/CoreView.h"
#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/TableCheck.h"

#include "match/tutorial/ITutorialService.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "match/modes/LocalShotSyncService.h"
#include "match/modes/OfflineStrategy.h"
#include "match/modes/TrainingStrategy.h"
#include "match/modes/TutorialShotSyncService.h"
#include "match/offline/OfflineGameProvider.h"

#include <gtest/gtest.h>

namespace match::testing {
namespace {

using hud::TutorialStep;

// A break from the baseline's cue-ball spot that sends the eight ball down.
GameSockets::PoolShot EightOnTheBreak() {
    GameSockets::PoolShot shot;
    shot.shotNumber = 1;
    shot.declaredPocket = -1;
    // All four values are raw integers and belong together: the tests that use this shot need the
    // eight ball to go down, and a small change in spot or direction can send it elsewhere.
    shot.cueBallX = -2727304232;
    shot.cueBallY = 429496736;
    shot.shotDirectionX = 26068412416;
    shot.shotDirectionY = -2615565824;
    return shot;
}

class OfflinePlayTest : public MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        view = std::make_unique<CoreView>(GameMode::Offline, model, &provider);
        view->InitializeGame(OfflineStrategy().CreateMatchRoot());
        // The referee works out used extra time as 60 less what the clock has left, so 60 on both
        // clocks means that neither player has used any.
        icon1->currentRedTime = 60;
        icon2->currentRedTime = 60;
    }
    void TearDown() override {
        // The view holds a pointer to provider and uses the model, so it is released before the
        // base class tears down.
        view.reset();
        MatchTestEnv::TearDown();
    }
    // The cast is not checked at run time. It holds because the view is built in offline mode,
    // whose shot service is this type.
    LocalShotSyncService& Referee() { return static_cast<LocalShotSyncService&>(*view->shotSyncService); }
    MatchRootPtr RequestState() {
        MatchRootPtr answer;
        // The referee has to answer within the call: the lambda writes to a local that is returned
        // straight away, so a later answer would come too late.
        Referee().RequestState([&](MatchRootPtr r) { answer = std::move(r); });
        return answer;
    }

    OfflineGameProvider provider;
    std::unique_ptr<CoreView> view;
};

TEST_F(OfflinePlayTest, AStrokeIsStruckAnsweredAndReconciled) {
    std::int64_t restedAt = 0;
    view->gameManager->OnTurnEnd.Subscribe([&] { restedAt = clock.UtcUnixMs(); });
    // With a server clock 5000 ms ahead, the expected time can be told apart from the local one:
    // the balls rest at restedAt, the answer must say restedAt + 5000.
    MorvixExtensions::offset = 5000;
    // The clock is set running first, otherwise finding it stopped after the strike would prove
    // nothing.
    icon1->run = true;
    view->Shoot(1.0f, 0.02f, 0.9f, 0.0f, -0.3f);
    EXPECT_FALSE(icon1->run) << "an offline strike stops the clocks";
    ASSERT_TRUE(view->gameManager->onShot);
    // The wait is for the sync, the last step of the chain, so the acknowledgement has been
    // recorded by then.
    ASSERT_TRUE(RunUntil([&] { return !view->synced.empty(); }));

    ASSERT_EQ(view->acknowledged.size(), 1u);
    const MatchRootPtr& ack = view->acknowledged[0];
    EXPECT_TRUE(ack->isValid);
    EXPECT_EQ(ack->state->shotNumber, 1);
    EXPECT_EQ(ack->state->lastPerformedMove, view->struck[0]);
    EXPECT_EQ(ack->turnStartedAt, restedAt + 5000) << "the server clock at the moment the balls stopped";
    EXPECT_EQ(ack->updatedAt, ack->turnStartedAt);
    EXPECT_EQ(ack->nowPlaying, view->gameManager->turnPlayer->index);
    EXPECT_TRUE(log.Contains("[GameSyncModule] Already in sync."));
    // The reconciled table is the referee's snapshot.
    sim::PoolGameManager loaded("Offline");
    // The answer is loaded into a fresh table, which shows that it describes the whole position
    // and not just the right shot number.
    ASSERT_TRUE(loaded.LoadMatchState(*ack).Ok());
    EXPECT_EQ(TableOf(*view->gameManager), TableOf(loaded));
    // These are pointers, so equality means that the very object that was acknowledged is the one
    // that was applied.
    EXPECT_EQ(view->synced[0], view->acknowledged[0]);
    EXPECT_TRUE(view->toasts.empty());
}

TEST_F(OfflinePlayTest, EveryAnswerCarriesTheRestTimeAlsoWhenTheTurnStays) {
    view->Shoot(1.0f, 0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return view->synced.size() == 1; }));
    // Give the next shot's player an easy pot so the turn may stay; either way the times are the rest time.
    std::int64_t restedAt = 0;
    // Subscribed after the first shot has been reconciled, so the time recorded is that of the
    // second shot.
    view->gameManager->OnTurnEnd.Subscribe([&] { restedAt = clock.UtcUnixMs(); });
    // Time passes between the shots, so times carried over from the first answer would not match
    // the second rest.
    RunFor(2.0);
    view->Shoot(-1.0f, 0.1f, 0.4f);
    ASSERT_TRUE(RunUntil([&] { return view->synced.size() == 2; }));
    // No offset is added here, unlike in the test above: the equality needs the server clock and
    // the test clock to agree.
    EXPECT_EQ(view->acknowledged[1]->turnStartedAt, restedAt);
    EXPECT_EQ(view->acknowledged[1]->updatedAt, restedAt);
    EXPECT_EQ(view->acknowledged[1]->state->shotNumber, 2);
}

TEST_F(OfflinePlayTest, EightOnTheBreakIsRefusedSilentlyAndTheBreakIsPlayedAgain) {
    const TableView beforeBreak = TableOf(*view->gameManager);
    // Play strikes the prepared shot as it is, while Shoot works one out from the input. The exact
    // raw values matter here.
    view->Play(EightOnTheBreak());
    ASSERT_TRUE(RunUntil([&] { return view->hardSyncs == 1; }));
    EXPECT_TRUE(view->acknowledged.empty());
    EXPECT_TRUE(view->toasts.empty()) << "a planned retry is not announced";
    // Read while the refusal is fresh. The next valid shot has to clear both flags again, as the
    // end of the test checks.
    const MatchRootPtr refused = Referee().GameState();
    EXPECT_FALSE(refused->isValid);
    EXPECT_TRUE(refused->forceRetry);
    ASSERT_TRUE(RunUntil([&] { return view->synced.size() == 1; }));
    // The table counted the break and stands at 1, while the referee went back to 0. One behind
    // and with no answer due, its state replaces the table.
    EXPECT_TRUE(log.Contains("[GameSyncModule] Out of sync (Server: 0, Local: 1). Hard syncing."));
    EXPECT_EQ(TableOf(*view->gameManager), beforeBreak);

    // The next break is an ordinary one.
    view->Shoot(1.0f, 0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return view->acknowledged.size() == 1; }));
    EXPECT_TRUE(view->acknowledged[0]->isValid);
    EXPECT_FALSE(view->acknowledged[0]->forceRetry);
}

TEST_F(OfflinePlayTest, TheRefereeAnswersWithTheErrorCode) {
    Acknowledgement answer;
    // The strike goes to the game manager directly, so the view does not send the shot itself and
    // the referee's raw answer reaches this test's callback.
    view->gameManager->StrikeCueBall(sim::F64Vec2(EightOnTheBreak().shotDirectionX, EightOnTheBreak().shotDirectionY),
                                     sim::F64(), sim::F64());
    // No frame has run since the strike, so the ball still starts rolling from the spot given in
    // the shot.
    view->gameManager->cueBall->Position =
        sim::F64Vec3(EightOnTheBreak().cueBallX, EightOnTheBreak().cueBallY, std::int64_t{0});
    Referee().SendShot(EightOnTheBreak(), [&](const Acknowledgement& a) { answer = a; }, true);
    // A default Acknowledgement is null, which makes it usable as the sign that no answer has come
    // yet.
    ASSERT_TRUE(RunUntil([&] { return !answer.is_null(); }));
    // A refused shot is still acknowledged. The refusal is in the error code, and the data carries
    // the state to go back to.
    EXPECT_EQ(answer["ack"], true);
    EXPECT_EQ(answer["error"], "err_game_match_moveIsNotValid");
    EXPECT_EQ(answer["data"]["forceRetry"], true);
    EXPECT_EQ(answer["data"]["state"]["shotNumber"], 0);
}

TEST_F(OfflinePlayTest, UsedExtraTimeComesFromEachPlayersClock) {
    icon1->currentRedTime = 45.7f; // 60 - 45
    icon2->currentRedTime = 52.2f; // 60 - 52
    view->Shoot(1.0f, 0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return !view->acknowledged.empty(); }));
    // The clock is cut to whole seconds before it is subtracted: 45.7 becomes 45 and gives 15,
    // where 60 - 45.7 cut afterwards would give 14. In the same way 52.2 gives 8 and not 7.
    EXPECT_EQ((*view->acknowledged[0]->players)[0].usedExtraTime, 15);
    EXPECT_EQ((*view->acknowledged[0]->players)[1].usedExtraTime, 8);
}

TEST_F(OfflinePlayTest, ATurnRunsOutOneMillisecondAfterItsTime) {
    struct Case {
        int turnPlayer;
        float red1, red2;
        std::int64_t after;
        bool finished;
    };
    // Turn 30 s plus the turn player's remaining extra time 20.9 s, whole seconds: 50 s.
    const Case cases[] = {
        {1, 20.9f, 0.0f, 50000, false},
        {1, 20.9f, 0.0f, 50001, true},
        {2, 0.0f, 20.9f, 50000, false}, // player 2 is timed on the second clock
        {2, 0.0f, 20.9f, 50001, true},
        {2, 60.0f, 0.0f, 30001, true},
    };
    // The last case shows that the other clock does not count: player 2 has 0 left and player 1
    // has 60, so the turn is over after 30 s, at 30001 ms.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "player " << c.turnPlayer << " after " << c.after);
        auto baseline = LoadBaseline("test");
        const std::int64_t start = MorvixExtensions::UTCNowWithOffset();
        view->InitializeGame(MatchRootBuilder::BuildFromBaselineForMatchStart(*baseline, c.turnPlayer, start, start));
        icon1->currentRedTime = c.red1;
        icon2->currentRedTime = c.red2;
        // start was read with the offset included, while the clock is set without it, so the
        // elapsed time is exactly c.after when the offset is 0.
        clock.SetUtcUnixMs(start + c.after);
        // No frame runs after the clock is set. The request itself makes the referee compare the
        // time and finish the match.
        const MatchRootPtr state = RequestState();
        EXPECT_EQ(state->status == "FINISHED", c.finished);
        EXPECT_EQ(state->statusRecall, state->status);
        // The pointers are compared: the request hands out the object the referee keeps, not a
        // copy of it.
        EXPECT_EQ(state, Referee().GameState()) << "the referee's own state";
    }
}

// A tutorial service whose verdict the test sets.
class ScriptedTutorial final : public hud::ITutorialService {
public:
    TutorialStep step = TutorialStep::Shot2_Cut30;
    bool verdict = false;
    std::vector<std::string> calls;

    bool IsTutorialActive() const override { return true; }
    TutorialStep CurrentStep() const override { return step; }
    bool IsProPhase() const override { return static_cast<int>(step) > 5; }
    int ShotsTaken() const override { return 0; }
    int ShotsTakenThisStep() const override { return 0; }
    sim::SkillLevel CalculatePerformance() const override { return sim::SkillLevel::High; }
    bool IsTutorialMode() const override { return true; }
    TutorialStep InitialTutorialStep() const override { return TutorialStep::Shot2_Cut30; }
    bool ValidateShot(TutorialStep s, const GameSockets::PoolShot&) override {
        calls.push_back(std::string("ValidateShot ") + hud::ToString(s));
        return verdict;
    }
    // The call is recorded but step stays as it is, so a test can see that the tutorial would move
    // on without a new layout appearing.
    void NextStep() override { calls.push_back("NextStep"); }
    void SkipTutorial() override {}
    void MarkComplete(sim::SkillLevel) override { calls.push_back("MarkComplete"); }
    std::vector<hud::TutorialShotResult> GetShotResults() const override { return {}; }
    std::vector<hud::TutorialShotResult> GetProShotResults() const override { return {}; }
    std::vector<hud::TutorialShotResult> GetAllShotResults() const override { return {}; }
    void MarkProComplete() override { calls.push_back("MarkProComplete"); }
    std::vector<std::string> GetAdvancedShotNames() const override { return {}; }
    bool IsAdvancedTutorialCompleted() const override { return false; }
    void StartProPhase() override {}
    // The handler is not kept, so nobody is told of a validated shot through this service.
    base::HandlerId AddOnShotValidated(hud::ShotValidatedHandler) override { return 0; }
    void RemoveOnShotValidated(base::HandlerId) override {}
    void ShowStepVisuals(TutorialStep) override {}
    void HideVisuals() override {}
    hud::ITutorialHUD* HUD() const override { return nullptr; }
    void SetHUD(hud::ITutorialHUD*) override {}
};

class TutorialPlayTest : public MatchTestEnv {
protected:
    void Start(TutorialStep step, bool verdict) {
        tutorial = std::make_shared<ScriptedTutorial>();
        tutorial->step = step;
        tutorial->verdict = verdict;
        // The new view is built before the assignment destroys the old one, so for a moment both
        // exist when a test calls Start more than once.
        view = std::make_unique<CoreView>(GameMode::Tutorial, model);
        view->SetTutorialService(tutorial);
        view->InitializeGame(MatchRootBuilder::BuildTutorialLayout(step, *LoadBaseline("test")));
        // Taken before any shot, as the position to which a failed shot must return.
        layout = TableOf(*view->gameManager);
    }
    void TearDown() override {
        view.reset();
        MatchTestEnv::TearDown();
    }
    std::shared_ptr<ScriptedTutorial> tutorial;
    std::unique_ptr<CoreView> view;
    TableView layout;
};

TEST_F(TutorialPlayTest, AFailedShotIsPlayedAgainFromTheStepsLayout) {
    Start(TutorialStep::Shot2_Cut30, false);
    view->Shoot(1.0f, 0.3f, 0.5f);
    ASSERT_TRUE(RunUntil([&] { return !view->synced.empty(); }));
    // The missing NextStep is the point: a failed shot is judged once and the tutorial stays on
    // its step.
    EXPECT_EQ(tutorial->calls, std::vector<std::string>{"ValidateShot Shot2_Cut30"});
    EXPECT_TRUE(view->toasts.empty());
    EXPECT_EQ(view->hardSyncs, 1);
    auto& service = static_cast<TutorialShotSyncService&>(*view->shotSyncService);
    EXPECT_FALSE(service.TutorialState()->isValid);
    // forceRetry goes with the refusal, as it does for the eight on the break, and there too no
    // toast is shown.
    EXPECT_TRUE(service.TutorialState()->forceRetry);
    EXPECT_EQ(service.TutorialState()->state->moveToPerform, view->struck[0]);
    EXPECT_EQ(service.TutorialState()->state->lastPerformedMove, view->struck[0]);
    EXPECT_EQ(TableOf(*view->gameManager), layout) << "back to the step's layout";
    EXPECT_TRUE(log.Contains("❌ Tutorial Shot Failed: Shot2_Cut30"));
    // The table is already back at this point, but the tutorial UI comes later, within the 5 s
    // that follow.
    EXPECT_TRUE(view->calls.empty());
    RunFor(5.0);
    EXPECT_EQ(view->calls, std::vector<std::string>{"ShowTutorialUI"});
}

TEST_F(TutorialPlayTest, APassedStepMovesOnAfterASecond) {
    struct Case {
        TutorialStep step;
        std::vector<std::string> serviceCalls;
        std::vector<std::string> viewCalls;
    };
    const Case cases[] = {
        {TutorialStep::Shot2_Cut30, {"ValidateShot Shot2_Cut30", "NextStep"}, {"ShowTutorialUI"}},
        // the last basic step completes the tutorial and never moves on
        {TutorialStep::Shot5_Distance, {"ValidateShot Shot5_Distance", "MarkComplete"}, {"ShowTutorialCompletionPopup"}},
        {TutorialStep::Pro_Shot9_Carrom, {"ValidateShot Pro_Shot9_Carrom", "MarkProComplete"},
         {"ShowAdvancedCompletionPopup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hud::ToString(c.step));
        // Start makes a new service and a new view, so the call lists begin empty in each case and
        // need no clearing.
        Start(c.step, true);
        view->Shoot(1.0f, 0.0f, 0.3f);
        // The wait is for the balls and not for a sync, because a passed shot is never reported as
        // synced and such a wait would run out.
        ASSERT_TRUE(RunUntil([&] { return !view->gameManager->onShot; }));
        Frame();
        auto& service = static_cast<TutorialShotSyncService&>(*view->shotSyncService);
        EXPECT_TRUE(service.TutorialState()->isValid);
        EXPECT_EQ(service.TutorialState()->state->shotNumber, 1);
        EXPECT_TRUE(view->calls.empty());
        // Just over the one-second pause. The check before it shows that the view was not told
        // early.
        RunFor(1.1);
        EXPECT_EQ(tutorial->calls, c.serviceCalls);
        EXPECT_EQ(view->calls, c.viewCalls);
        EXPECT_EQ(view->hardSyncs, 0);
        EXPECT_TRUE(view->synced.empty()) << "a tutorial acknowledgement is not applied";
    }
}

TEST_F(MatchTestEnv, ATrainingShotIsAnsweredFromTheTableAndNotApplied) {
    // The view is a local here, so it is destroyed when the test body ends, before the
    // environment's TearDown. The strategy refers to it and, being declared later, goes first.
    CoreView view(GameMode::Training, model);
    TrainingStrategy strategy(view);
    view.InitializeGame(strategy.CreateMatchRoot());
    view.Shoot(1.0f, 0.2f, 0.6f, 0.3f, 0.3f);
    ASSERT_TRUE(RunUntil([&] { return !view.acknowledged.empty(); }));
    EXPECT_TRUE(view.synced.empty());
    const MatchRootPtr& ack = view.acknowledged[0];
    EXPECT_EQ(ack->status, "STARTED");
    EXPECT_EQ(ack->state->shotNumber, 1);
    // The answer is the table itself: a later state request finds it in sync.
    view.gameSyncModule->RequestStateAsync().Forget();
    // The list was empty after the acknowledgement, so the sync seen here can only come from the
    // state request.
    ASSERT_TRUE(RunUntil([&] { return !view.synced.empty(); }));
    EXPECT_TRUE(log.Contains("[GameSyncModule] Already in sync."));
}

} // namespace
} // namespace match::testing
