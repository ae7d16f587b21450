// The nine tutorial steps played on the headless match table: scripted shots through the tutorial's shot
// exchange, each judged by its step's validator, from the first step to the pro phase's popup.
#include "match/tutorial/TutorialModeService.h"

#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "match/modes/TutorialShotSyncService.h"
#include "sim/game/PoolGameManager.h"
#include "tests/match/support/CoreView.h"
#include "tests/match/support/MatchTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using hud::TutorialModeService;
using hud::TutorialStep;
using match::GameMode;
using match::testing::CoreView;

// Plays real shots on a simulated table and checks how the tutorial service judges them and moves
// on. A shot goes from the view through the shot exchange to the step's validator; the verdict
// comes back through the handler a test registers, and about a second later the view is told to
// retry, load the next layout or open a popup. The view records those requests in `calls`, while
// `completed` gathers finished steps from the service's event. View and service refer to each
// other, so the fixture builds and releases them in a set order.
constexpr double kRaw = 4294967296.0;

struct Vec {
    double x = 0, y = 0;
};

class TutorialPlayTest : public match::testing::MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        baseline = match::LoadBaseline("test");
        view = std::make_unique<CoreView>(GameMode::Tutorial, model);
        // The service needs the view's pointer and the view needs the service, so the view is made
        // first and handed the service afterwards. Only then is the table laid out, because the
        // service decides which step comes first.
        service = std::make_shared<TutorialModeService>(view.get(), *baseline);
        view->SetTutorialService(service);
        view->InitializeGame(match::MatchRootBuilder::BuildTutorialLayout(service->InitialTutorialStep(), *baseline));
        TutorialModeService::OnTutorialStepCompleted().Subscribe(
            [this](TutorialStep s, int) { completed.push_back(s); });
    }
    void TearDown() override {
        view.reset();
        service.reset();
        MatchTestEnv::TearDown();
    }

    // A shot from where the cue ball lies, in direction `d` at start speed `speed`.
    GameSockets::PoolShot Shot(Vec d, double speed, std::int64_t topSpin = 0) {
        // Dividing by the length lets callers pass a direction of any size except zero. The result
        // is scaled by 2^32 into raw units: direction (1, 0) at speed 2 becomes 8589934592 in x
        // and 0 in y.
        const double len = std::hypot(d.x, d.y);
        GameSockets::PoolShot shot;
        shot.cueBallX = view->gameManager->cueBall->Position.RawX;
        shot.cueBallY = view->gameManager->cueBall->Position.RawY;
        shot.shotDirectionX = static_cast<std::int64_t>(std::llround(d.x / len * speed * kRaw));
        shot.shotDirectionY = static_cast<std::int64_t>(std::llround(d.y / len * speed * kRaw));
        shot.topSpin = topSpin;
        return shot;
    }

    // A shot of the given raw start velocity from where the cue ball lies.
    GameSockets::PoolShot Raw(std::int64_t x, std::int64_t y) {
        // Shot is called only to fill in the cue ball's position; its direction is then replaced
        // with the exact raw values, free of rounding.
        GameSockets::PoolShot shot = Shot({1, 0}, 1.0);
        shot.shotDirectionX = x;
        shot.shotDirectionY = y;
        return shot;
    }

    // Plays `shot` and waits until the exchange has answered and the table is still again.
    void Play(const GameSockets::PoolShot& shot) {
        // The count before the shot tells its own verdict from earlier ones. It rises only in the
        // handler that the test registers, so a test that calls Play without one waits in vain. A
        // failed assertion here leaves Play, not the test that called it.
        const size_t before = validated;
        view->Play(shot);
        ASSERT_TRUE(RunUntil([&] { return view->Idle() && validated > before; }));
    }

    std::optional<GameSockets::MatchRoot> baseline;
    std::unique_ptr<CoreView> view;
    std::shared_ptr<TutorialModeService> service;
    std::vector<TutorialStep> completed;
    size_t validated = 0;
};

TEST_F(TutorialPlayTest, AllNineStepsFailOnOneShotAndPassOnTheirOwn) {
    std::vector<std::pair<TutorialStep, bool>> verdicts;
    service->AddOnShotValidated([&](TutorialStep s, bool ok, int) {
        verdicts.emplace_back(s, ok);
        ++validated;
    });
    // The shots are functions rather than values because Shot reads the cue ball's position when
    // called, and that position changes with each layout and each shot played.
    struct Step {
        TutorialStep step;
        std::function<GameSockets::PoolShot()> fail;
        std::function<GameSockets::PoolShot()> pass;
    };
    // Some pairs differ in a single quantity, which shows what the validator looks at:
    // Shot4_TopSpin keeps direction and speed and flips the sign of the spin, and Shot5_Distance
    // changes only the speed from 1 to 4.
    const Step steps[] = {
        {TutorialStep::Shot1_Straight, [&] { return Shot({-1, 0}, 1.0); }, [&] { return Shot({1, 0}, 2.0); }},
        {TutorialStep::Shot2_Cut30, [&] { return Shot({0, -1}, 1.0); }, [&] { return Shot({0.866, 0.5}, 2.0); }},
        {TutorialStep::Shot3_Cut60, [&] { return Shot({-1, 0}, 1.0); }, [&] { return Shot({0.5, 0.866}, 2.0); }},
        {TutorialStep::Shot4_TopSpin, [&] { return Shot({1, 0}, 1.5, -600000); },
         [&] { return Shot({1, 0}, 1.5, 600000); }},
        {TutorialStep::Shot5_Distance, [&] { return Shot({0, 1}, 1.0); }, [&] { return Shot({0, 1}, 4.0); }},
        {TutorialStep::Pro_Shot6_Bank, [&] { return Shot({-1, 0}, 0.5); }, [&] { return Raw(-3571895650, 16804447823); }},
        {TutorialStep::Pro_Shot7_Kick, [&] { return Shot({-1, 0}, 0.5); }, [&] { return Raw(-8516446511, -1121211454); }},
        {TutorialStep::Pro_Shot8_Kiss, [&] { return Shot({-1, 0}, 0.5); }, [&] { return Raw(8192366226, -2583043149); }},
        {TutorialStep::Pro_Shot9_Carrom, [&] { return Shot({-1, 0}, 0.5); }, [&] { return Raw(7036462481, 4926984072); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(hud::ToString(s.step));
        ASSERT_EQ(service->CurrentStep(), s.step);
        // The ball count of the fresh layout, compared again after the retry so that a ball lost
        // to the failed shot would show.
        const auto layout = view->gameManager->balls.size();
        Play(s.fail());
        ASSERT_EQ(verdicts.back(), std::make_pair(s.step, false));
        RunFor(1.1); // the refused shot's retry brings the step's layout back
        EXPECT_EQ(view->gameManager->balls.size(), layout);
        EXPECT_EQ(service->CurrentStep(), s.step);
        // Clears what the failed shot caused, so the lookups below find only calls that follow the
        // successful one.
        view->calls.clear();
        Play(s.pass());
        ASSERT_EQ(verdicts.back(), std::make_pair(s.step, true));
        RunFor(1.1);
        const auto called = [&](const char* what) {
            return std::find(view->calls.begin(), view->calls.end(), what) != view->calls.end();
        };
        // The fifth step ends the basic phase, so a popup comes up instead of another layout and
        // the step becomes Complete. Each basic step has had one failed and one passed shot, and
        // two attempts earn Silver.
        if (s.step == TutorialStep::Shot5_Distance) {
            EXPECT_TRUE(called("ShowTutorialCompletionPopup"));
            EXPECT_EQ(service->CurrentStep(), TutorialStep::Complete);
            const auto rows = service->GetShotResults();
            for (const auto& row : rows) {
                EXPECT_EQ(row.Result, hud::Medal::Silver) << row.ShotIndex;
            }
            EXPECT_EQ(engine::Prefs::GetInt("TutorialPerformance", -1), static_cast<int>(sim::SkillLevel::Medium));
            // Without this the step would stay Complete and the check at the top of the next
            // round, which expects Pro_Shot6_Bank, would fail.
            service->StartProPhase(); // the popup's way on
        } else if (s.step == TutorialStep::Pro_Shot9_Carrom) {
            EXPECT_TRUE(called("ShowAdvancedCompletionPopup"));
            EXPECT_EQ(service->CurrentStep(), TutorialStep::Complete);
        } else {
            EXPECT_TRUE(called("ReloadTableLayout")) << "the next step's layout";
        }
    }
    EXPECT_TRUE(service->IsAdvancedTutorialCompleted());
    // Nine steps with two shots each; the count carries on into the pro phase.
    EXPECT_EQ(service->ShotsTaken(), 18);
    EXPECT_EQ(completed.size(), 9u) << "every step reports its end";
}

TEST_F(TutorialPlayTest, NextWithinTheSecondAfterASuccessAdvancesOnce) {
    service->AddOnShotValidated([&](TutorialStep, bool, int) { ++validated; });
    Play(Shot({1, 0}, 2.0));
    // The success has already scheduled an advance. If that one also took effect after this call,
    // the step would end up at Shot3_Cut60 instead of Shot2_Cut30.
    service->NextStep(); // the HUD's Next, before the delayed advance
    RunFor(1.1);
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Shot2_Cut30);
    EXPECT_FALSE(service->GetShotResults()[1].IsSkipped);
    EXPECT_EQ(completed, std::vector<TutorialStep>{TutorialStep::Shot1_Straight});
}

TEST_F(TutorialPlayTest, AShotBeforeTheCompletionPopupIsAnsweredWithoutJudging) {
    service->AddOnShotValidated([&](TutorialStep, bool, int) { ++validated; });
    for (int i = 0; i < 4; ++i) {
        service->NextStep();
    }
    ASSERT_EQ(service->CurrentStep(), TutorialStep::Shot5_Distance);
    Play(Shot({0, 1}, 4.0));
    ASSERT_EQ(service->CurrentStep(), TutorialStep::Complete);
    const int shots = service->ShotsTaken();
    view->calls.clear();
    // Goes straight to the view, because the Play helper would wait for a verdict that never comes
    // while the tutorial is complete. Waiting for a still table is enough.
    view->Play(Shot({0, -1}, 1.0));
    ASSERT_TRUE(RunUntil([&] { return view->Idle(); }));
    RunFor(1.1);
    auto& exchange = static_cast<match::TutorialShotSyncService&>(*view->shotSyncService);
    // The exchange still has to answer, and it accepts the shot without asking for a retry. The
    // shot count stays the same, and the popup already on its way opens exactly once with no
    // layout reload beside it.
    EXPECT_TRUE(exchange.TutorialState()->isValid);
    EXPECT_FALSE(exchange.TutorialState()->forceRetry);
    EXPECT_EQ(service->ShotsTaken(), shots);
    EXPECT_EQ(view->calls, std::vector<std::string>{"ShowTutorialCompletionPopup"});
}

} // namespace
