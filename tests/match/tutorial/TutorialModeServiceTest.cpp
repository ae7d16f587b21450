// The tutorial service's steps, stored progress and grading, over the headless match view.
#include "match/tutorial/TutorialModeService.h"

#include "foundation/state/AppLaunchContext.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "tests/match/support/CoreView.h"
#include "tests/match/support/MatchTestEnv.h"

#include "sim/table/PoolBall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using hud::Medal;
using hud::TutorialModeService;
using hud::TutorialStep;
using match::GameMode;
using match::testing::CoreView;

std::int64_t Raw(double v) { return static_cast<std::int64_t>(std::llround(v * 4294967296.0)); }

TutorialStep StepOf(int n) { return static_cast<TutorialStep>(n); }

// The pro steps' target ball and pocket.
std::pair<int, int> ProTarget(TutorialStep step) {
    // Steps 8 and 9 share ball 4 and pocket 3 through the default. Shoot asks for steps 6 to 9
    // alone, so the default stands for no other step there.
    switch (step) {
    case TutorialStep::Pro_Shot6_Bank: return {2, 1};
    case TutorialStep::Pro_Shot7_Kick: return {3, 2};
    default: return {4, 3};
    }
}

// Drives the service as a player would: Launch builds it from the stored prefs, Shoot judges one
// shot and PlayStep carries a step to its end. The prefs are the one thing that passes from one
// launch to the next, so resuming is tested by launching twice.
class TutorialServiceTest : public match::testing::MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        baseline = match::LoadBaseline("test");
        // The event belongs to the class and not to one service, so this one subscription hears
        // the services of all launches in a test.
        completed = TutorialModeService::OnTutorialStepCompleted().Subscribe(
            [this](TutorialStep s, int retries) { stepsCompleted.emplace_back(s, retries); });
    }
    void TearDown() override {
        // The service was given a plain pointer to the view, so it is let go first.
        service.reset();
        view.reset();
        MatchTestEnv::TearDown();
    }

    // A new service over a fresh view, as a launch of the match scene makes it.
    void Launch() {
        // The prefs are left alone here: whatever an earlier launch or the test itself has stored
        // decides the step the new service starts at.
        view = std::make_unique<CoreView>(GameMode::Tutorial, model);
        service = std::make_shared<TutorialModeService>(view.get(), *baseline);
        // The view knows its service before the game is set up, and the layout is the one for the
        // service's initial step, so a resumed step gets its own table.
        view->SetTutorialService(service);
        view->InitializeGame(match::MatchRootBuilder::BuildTutorialLayout(service->InitialTutorialStep(), *baseline));
    }

    // A shot of the current step that passes (`pass`) or fails its validator; the table is untouched, so a pro
    // step's success is its target ball put in its pocket by hand.
    bool Shoot(bool pass) {
        const TutorialStep step = service->CurrentStep();
        GameSockets::PoolShot shot;
        const int n = static_cast<int>(step);
        // Indexed by step number: step 1 aims at 0 degrees, step 2 at 30, step 3 at 60; entry 0
        // fills the gap. The test n <= 3 below keeps later steps inside the array. A failing shot,
        // and any shot from step 4 on, goes to 180 degrees.
        const double angle[] = {0, 0, 30, 60};
        const double a = pass && n <= 3 ? angle[n] * 3.14159265358979 / 180.0 : 3.14159265358979;
        // The distance step wants a speed from 3 to 5, so 4 passes and the usual 1 fails. The
        // speed is the length of the direction vector.
        const double speed = step == TutorialStep::Shot5_Distance && pass ? 4.0 : 1.0;
        shot.shotDirectionX = Raw(speed * std::cos(a));
        shot.shotDirectionY = Raw(speed * std::sin(a));
        // The top spin step passes above 500000, so 600000 is enough and 0 fails.
        shot.topSpin = step == TutorialStep::Shot4_TopSpin && pass ? 600000 : 0;
        sim::PoolGameManager& gm = *view->gameManager;
        // Owns the ball while the manager's list holds a plain pointer to it. The pointer must be
        // taken out of the list before this function returns, or the list would keep a dead ball.
        std::unique_ptr<sim::PoolBall> dropped;
        if (pass && n >= 6 && n <= 9) {
            const auto [ball, pocket] = ProTarget(step);
            dropped = std::make_unique<sim::PoolBall>(ball, sim::F64Vec3(), sim::F64::FromInt(1), &gm);
            dropped->Id = ball;
            dropped->pocketNumber = pocket;
            gm.allPocketedBalls.push_back(dropped.get());
        }
        // The service counts the shot and stores the progress here, passed or failed; the current
        // step stays as it is until the caller moves on.
        const bool success = service->ValidateShot(step, shot);
        if (dropped) {
            gm.allPocketedBalls.pop_back();
        }
        return success;
    }

    // Plays the current step with `fails` failed shots, then a passing one, then moves on as the shot road does.
    void PlayStep(int fails) {
        for (int i = 0; i < fails; ++i) {
            ASSERT_FALSE(Shoot(false));
        }
        // Kept from before the shot, as the choice below depends on the step just played.
        const TutorialStep step = service->CurrentStep();
        ASSERT_TRUE(Shoot(true));
        // The last step of each phase ends through its own call, with the grade worked out first
        // for the basic phase; the steps between go on with NextStep.
        if (step == TutorialStep::Shot5_Distance) {
            service->MarkComplete(service->CalculatePerformance());
        } else if (step == TutorialStep::Pro_Shot9_Carrom) {
            service->MarkProComplete();
        } else {
            service->NextStep();
        }
    }

    std::optional<GameSockets::MatchRoot> baseline;
    std::unique_ptr<CoreView> view;
    std::shared_ptr<TutorialModeService> service;
    // The number beside the step counts its shots and not its failures: a pass at the first shot
    // gives 1, one failure and a pass give 2, a step left unplayed gives 0.
    std::vector<std::pair<TutorialStep, int>> stepsCompleted;
    base::HandlerId completed = 0;
};

TEST_F(TutorialServiceTest, AFirstLaunchStartsAtTheFirstStepAndAStoredCompletionSkipsEverything) {
    Launch();
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Shot1_Straight);
    EXPECT_TRUE(service->IsTutorialActive());
    EXPECT_FALSE(service->IsProPhase());
    EXPECT_EQ(service->ShotsTaken(), 0);
    // Both keys are stored on purpose: the completion flag has to win over the stored step 3.
    engine::Prefs::SetInt("TutorialStep", 3);
    engine::Prefs::SetInt("TutorialComplete", 1);
    Launch();
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Complete);
    EXPECT_FALSE(service->IsTutorialActive());
    EXPECT_TRUE(service->IsProPhase());
}

TEST_F(TutorialServiceTest, ARestartResumesAtTheStoredStepWithItsCounts) {
    Launch();
    PlayStep(0);
    // From here the counts run to 5 for step 2 (three failures, the pass, one more failure) and to
    // 6 in all with the single shot of step 1.
    ASSERT_FALSE(Shoot(false));
    ASSERT_FALSE(Shoot(false));
    ASSERT_FALSE(Shoot(false));
    ASSERT_TRUE(Shoot(true)); // step 2 passed at the fourth shot, not yet left
    ASSERT_FALSE(Shoot(false));
    Launch();
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Shot2_Cut30);
    EXPECT_EQ(service->ShotsTakenThisStep(), 5);
    EXPECT_EQ(service->ShotsTaken(), 6);
    const auto rows = service->GetShotResults();
    // There is a row for each basic step, played or not.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (hud::TutorialShotResult{1, "ضربه مستقیم", 1, false, Medal::Gold}));
    EXPECT_EQ(rows[1], (hud::TutorialShotResult{2, "ضربه برشی ۳۰ درجه", 5, false, Medal::Bronze}));
    // A step not reached yet has no attempts and reads Gold without the skip flag; Skipped appears
    // once a step is left without a shot.
    EXPECT_EQ(rows[2], (hud::TutorialShotResult{3, "ضربه برشی ۶۰ درجه", 0, false, Medal::Gold}));
    // The success stays though a later shot failed: Next leaves the step without the skip flag.
    service->NextStep();
    EXPECT_EQ(service->GetShotResults()[1].IsSkipped, false);
    EXPECT_EQ(engine::Prefs::GetInt("TutorialSucceeded_Step2"), 1);
    // NextStep stores the step it moves to, so a launch now would begin at step 3.
    EXPECT_EQ(engine::Prefs::GetInt("TutorialStep"), 3);
    // A history key is there for number 10 although play has reached step 3, so the stored keys
    // are not limited to the steps played.
    EXPECT_TRUE(engine::Prefs::HasKey("TutorialHistory_Step10"));
}

// The program may end at any moment after a shot or a step: what the tutorial stores is in the file at once, not
// only in memory, so that the next program resumes there.
TEST_F(TutorialServiceTest, TheStoredStepAndItsCountsReachTheFileAtOnce) {
    Launch();
    PlayStep(1);
    // The third shot in all: PlayStep(1) took two in step 1, and this one is the first of step 2.
    ASSERT_FALSE(Shoot(false));
    engine::Prefs::UseFile(engine::Prefs::FilePath()); // read back as a new program reads it
    Launch();
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Shot2_Cut30);
    EXPECT_EQ(service->ShotsTakenThisStep(), 1);
    EXPECT_EQ(service->ShotsTaken(), 3);
}

// Plays whole basic phases and compares the stored grade, the medals and the reported steps of
// each.
TEST_F(TutorialServiceTest, TheWorstBasicStepGrades) {
    struct Case {
        std::vector<int> fails; // per basic step; -1 leaves the step by Next before any shot
        sim::SkillLevel grade;
        std::vector<Medal> medals;
    };
    const Medal G = Medal::Gold, S = Medal::Silver, B = Medal::Bronze, K = Medal::Skipped;
    // A step's failures give its medal: none Gold, one Silver, two or more Bronze. The worst step
    // gives the grade: 0 High, 1 Medium, 2 Low, 3 Off. Failures are not added up: in the third
    // case 2 and 1 make Low, not the Off of 3. A skipped step does not lower the grade.
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, sim::SkillLevel::High, {G, G, G, G, G}},
        {{0, 1, 0, 0, 0}, sim::SkillLevel::Medium, {G, S, G, G, G}},
        {{0, 0, 2, 0, 1}, sim::SkillLevel::Low, {G, G, B, G, S}},
        {{0, 3, 0, 0, 0}, sim::SkillLevel::Off, {G, B, G, G, G}},
        {{0, 0, -1, 0, 0}, sim::SkillLevel::High, {G, G, K, G, G}},
    };
    for (const Case& c : cases) {
        // Wiped before Launch, since the service reads the prefs when it is made; otherwise the
        // second case would start out complete.
        engine::Prefs::DeleteAll();
        stepsCompleted.clear();
        Launch();
        for (int fails : c.fails) {
            if (fails < 0) {
                service->NextStep();
            } else {
                PlayStep(fails);
            }
        }
        EXPECT_EQ(service->CurrentStep(), TutorialStep::Complete);
        // The default of -1 tells a missing grade from a stored 0, which is the Off grade.
        EXPECT_EQ(engine::Prefs::GetInt("TutorialPerformance", -1), static_cast<int>(c.grade));
        EXPECT_EQ(engine::Prefs::GetInt("TutorialComplete"), 1);
        EXPECT_FALSE(app::AppLaunchContext::FirstInteraction());
        std::vector<Medal> medals;
        for (const auto& row : service->GetShotResults()) {
            medals.push_back(row.Result);
        }
        EXPECT_EQ(medals, c.medals);
        // Every basic step reports its end, the last one's success too.
        ASSERT_EQ(stepsCompleted.size(), 5u);
        // The count includes the passing shot: the third case fails step 5 once, so it reports 2.
        EXPECT_EQ(stepsCompleted.back(), std::make_pair(TutorialStep::Shot5_Distance, c.fails[4] + 1));
    }
}

TEST_F(TutorialServiceTest, NextSkipsAnUnplayedStepAndEndsEachPhaseWithItsPopup) {
    Launch();
    PlayStep(0);
    PlayStep(0);
    service->NextStep(); // step 3 before any shot
    // Left before any shot, the step is still reported, with a count of 0.
    EXPECT_EQ(stepsCompleted.back(), std::make_pair(TutorialStep::Shot3_Cut60, 0));
    EXPECT_EQ(service->GetShotResults()[2].Result, Medal::Skipped);
    PlayStep(0);
    // Cleared so that the comparison below sees the calls of this one NextStep and no earlier
    // ones.
    view->calls.clear();
    service->NextStep(); // step 5
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Complete);
    EXPECT_EQ(view->calls, std::vector<std::string>{"ShowTutorialCompletionPopup"});
    service->NextStep(); // nothing once complete
    // Still the one popup from before: a NextStep after completion must not show it again.
    EXPECT_EQ(view->calls.size(), 1u);

    service->StartProPhase();
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Pro_Shot6_Bank);
    // The pair is the place within the phase and the phase's length, so step 6 is 1 of 4 and not 6
    // of 9.
    EXPECT_EQ(hud::PhaseProgress(service->CurrentStep()), (hud::TutorialPhaseProgress{1, 4}));
    // One failure and a pass, which the first pro row below shows as two attempts and Silver.
    PlayStep(1);
    PlayStep(0);
    EXPECT_EQ(hud::PhaseProgress(service->CurrentStep()), (hud::TutorialPhaseProgress{3, 4}));
    PlayStep(0);
    EXPECT_EQ(hud::PhaseProgress(service->CurrentStep()), (hud::TutorialPhaseProgress{4, 4}));
    view->calls.clear();
    service->NextStep(); // step 9 left by Next
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Complete);
    EXPECT_EQ(view->calls, std::vector<std::string>{"ShowAdvancedCompletionPopup"});
    EXPECT_TRUE(service->IsAdvancedTutorialCompleted());
    const auto pro = service->GetProShotResults();
    // Row 0 is step 6 and row 3 is step 9, the one left by Next without a shot.
    ASSERT_EQ(pro.size(), 4u);
    EXPECT_EQ(pro[0].AttemptCount, 2);
    EXPECT_EQ(pro[0].Result, Medal::Silver);
    EXPECT_EQ(pro[3].Result, Medal::Skipped);
    // The five basic rows and the four pro rows together.
    EXPECT_EQ(service->GetAllShotResults().size(), 9u);
}

TEST_F(TutorialServiceTest, AShotAfterAPhaseEndedIsNotJudged) {
    Launch();
    // Steps 1 to 4; the fifth is ended by hand below, the same way PlayStep does it.
    for (int i = 0; i < 4; ++i) {
        PlayStep(0);
    }
    ASSERT_TRUE(Shoot(true));
    service->MarkComplete(service->CalculatePerformance());
    const int before = service->ShotsTaken();
    int validated = 0;
    // Added after the phase has ended, so the counter stays at 0 unless a later shot is judged.
    service->AddOnShotValidated([&](TutorialStep, bool, int) { ++validated; });
    // The fallback validator would pass any shot for this step, so the false has to come from the
    // service, before it asks a validator.
    EXPECT_FALSE(service->ValidateShot(TutorialStep::Complete, GameSockets::PoolShot{}));
    EXPECT_EQ(service->ShotsTaken(), before);
    EXPECT_EQ(validated, 0);
    // A stored step outside every array is not judged either.
    engine::Prefs::DeleteAll();
    // A stored number that is no step at all; launching, shooting and Next must each get through
    // it without counting a shot.
    engine::Prefs::SetInt("TutorialStep", 42);
    Launch();
    EXPECT_FALSE(service->ValidateShot(service->CurrentStep(), GameSockets::PoolShot{}));
    service->NextStep();
    EXPECT_EQ(service->ShotsTaken(), 0);
}

TEST_F(TutorialServiceTest, SkipStoresTheOffGradeOnlyOverAnUngradedBasicPhase) {
    Launch();
    PlayStep(0);
    PlayStep(0);
    PlayStep(0);
    // Steps 1 to 3 are played and keep their rows; step 4, where the skip happens, and step 5
    // after it are both flagged.
    service->SkipTutorial(); // in step 4
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Complete);
    std::vector<bool> skipped;
    for (const auto& row : service->GetShotResults()) {
        skipped.push_back(row.IsSkipped);
    }
    EXPECT_EQ(skipped, (std::vector<bool>{false, false, false, true, true}));
    // Nothing had been graded yet, so the skip stores 0, the Off grade.
    EXPECT_EQ(engine::Prefs::GetInt("TutorialPerformance", -1), 0);
    EXPECT_EQ(engine::Prefs::GetInt("TutorialComplete"), 1);
    EXPECT_EQ(view->backToMenu, 1);

    // A skip in the pro phase keeps the basic phase's grade.
    engine::Prefs::DeleteAll();
    Launch();
    for (int i = 0; i < 5; ++i) {
        // Index 2 is the third step: its one failure is the worst of the phase and makes the grade
        // Medium, which differs from the Off that a skip would store.
        PlayStep(i == 2 ? 1 : 0);
    }
    ASSERT_EQ(engine::Prefs::GetInt("TutorialPerformance", -1), static_cast<int>(sim::SkillLevel::Medium));
    service->StartProPhase();
    PlayStep(0);
    service->SkipTutorial();
    EXPECT_EQ(engine::Prefs::GetInt("TutorialPerformance", -1), static_cast<int>(sim::SkillLevel::Medium));
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Complete);
    // One and not two, because the second Launch made a new view with its own counter.
    EXPECT_EQ(view->backToMenu, 1);
}

TEST_F(TutorialServiceTest, AProStepLightsItsPocketsTargetCircle) {
    std::vector<engine::GameObject*> circles;
    // A circle's index is its pocket number, so the order of these entries decides which one a
    // step lights.
    for (int i = 0; i < 6; ++i) {
        circles.push_back(engine::GameObject::Create("TargetCircle"));
        model->targetCircles.emplace_back(circles.back());
    }
    engine::GameObject* deceleration = engine::GameObject::Create("DecelerationCircles");
    model->allDecelerationCircles = deceleration;
    // Launched after the circles are on the model, so that the view and the service work with them
    // from the start.
    Launch();
    // A pocket of -1 means the step has no target pocket, as for a basic step or after completion.
    const std::pair<TutorialStep, int> cases[] = {
        {TutorialStep::Pro_Shot6_Bank, 1}, {TutorialStep::Pro_Shot7_Kick, 2}, {TutorialStep::Pro_Shot8_Kiss, 3},
        {TutorialStep::Pro_Shot9_Carrom, 3}, {TutorialStep::Shot5_Distance, -1}, {TutorialStep::Complete, -1}};
    for (const auto& [step, pocket] : cases) {
        SCOPED_TRACE(hud::ToString(step));
        EXPECT_EQ(TutorialModeService::GetTargetPocketIndex(step), pocket);
        // Everything is switched on before each step, so whatever is off afterwards was switched
        // off by ShowStepVisuals and not by the step before.
        for (auto* c : circles) {
            c->SetActive(true);
        }
        deceleration->SetActive(true);
        service->ShowStepVisuals(step);
        for (int i = 0; i < 6; ++i) {
            // With a target pocket its circle alone stays on; with -1 all six do. Pocket 3, for
            // example, leaves circles 0, 1, 2, 4 and 5 off.
            EXPECT_EQ(circles[i]->ActiveSelf(), pocket < 0 || i == pocket) << i;
        }
        EXPECT_EQ(deceleration->ActiveSelf(), pocket < 0);
    }
    // The last case was without a target and left all circles on, so this call has something to
    // hide.
    service->HideVisuals();
    for (auto* c : circles) {
        EXPECT_FALSE(c->ActiveSelf());
    }
}

} // namespace
