/*
 * Runs the step sequence of one scene's tutorial and keeps its results in memory. A shot enters
 * through ValidateShot, which books the attempt under its step and takes the verdict from the game
 * manager; NextStep then loads the following layout or ends the phase. Basic and pro steps form
 * two separate runs: NextStep never crosses from one to the other, StartProPhase does. The grade
 * and the result lists are computed on request from the results_ map that ValidateShot fills.
 */
#include "hud/tutorial/TutorialModeService.h"

#include "app/launch/AppLaunchContext.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "foundation/storage/LocalDB.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/view/IPoolGameView.h"
#include "net/auth/Authenticator.h"
#include "sim/game/PoolGameManager.h"

namespace hud {

namespace {

// Both range checks rely on the enum's numbering, basic 1 to 5 and pro 6 to 9; None (0) and
// Complete (99) fall outside both.
bool IsBasic(TutorialStep s) { return s >= TutorialStep::Shot1_Straight && s <= TutorialStep::Shot5_Distance; }
bool IsPro(TutorialStep s) { return s >= TutorialStep::Pro_Shot6_Bank && s <= TutorialStep::Pro_Shot9_Carrom; }
// A plain increment that may yield a number without a name, such as 10 after Pro_Shot9_Carrom, so
// callers test the range before using it.
TutorialStep Next(TutorialStep s) { return static_cast<TutorialStep>(static_cast<int>(s) + 1); }

} // namespace

TutorialModeService::TutorialModeService(match::IPoolGameView& view, GameSockets::MatchRoot baseline)
    : view_(view), baseline_(std::move(baseline)) {
    // Without a stored app state the member defaults stand and the tutorial starts at
    // Shot1_Straight.
    const auto state = foundation::LocalDB::Queries::GetAppState();
    if (state && state->TutorialCompleted()) {
        initialStep_ = TutorialStep::Complete;
        basicComplete_ = true;
    }
    currentStep_ = initialStep_;
}

bool TutorialModeService::IsTutorialMode() {
    const auto user = Tavrin::Network::Auth::Authenticator::User();
    // MarkComplete clears the first-interaction flag, so finishing the basic steps also turns this
    // answer to false.
    return app::AppLaunchContext::FirstInteraction() && user != nullptr && user->IsNewUser();
}

bool TutorialModeService::IsTutorialActive() const {
    return currentStep_ != TutorialStep::None && currentStep_ != TutorialStep::Complete;
}

bool TutorialModeService::ValidateShot(TutorialStep step, const GameSockets::PoolShot& shot) {
    (void)shot;
    ++shotsTaken_;
    // The first shot of a step creates its entry here, with zero attempts and step None, which is
    // why the step is written next.
    TutorialShotResult& result = results_[step];
    result.step = step;
    ++result.attempts;
    const sim::PoolGameManager* gm = view_.GameManager();
    // After the rules ran the shot's list holds the object balls it pocketed; a scratch leaves ball in hand.
    const bool passed = gm != nullptr && !gm->turnPocketedBalls.empty() && !gm->ballInHand;
    // A pass sticks: a later miss raises attempts but keeps passed true, while the return value
    // speaks of this shot alone.
    result.passed = result.passed || passed;
    engine::Log::Info(engine::Format("[TutorialModeService] no shot validator for {0} in this build: a shot passes "
                                     "when it pockets an object ball without the cue ball -> {1}",
                                     ToString(step), passed ? "passed" : "failed"));
    return passed;
}

sim::SkillLevel TutorialModeService::CalculatePerformance() const {
    // Grade of the basic steps by the shots they took: one each is Pro.
    int shots = 0;
    // Attempts of 1, 2, 1, 3 and 1 add up to 8 and grade as Medium; pro attempts are left out.
    for (const auto& [step, result] : results_) {
        if (IsBasic(step)) {
            shots += result.attempts;
        }
    }
    if (shots <= 5) {
        return sim::SkillLevel::Pro;
    }
    if (shots <= 7) {
        return sim::SkillLevel::High;
    }
    if (shots <= 10) {
        return sim::SkillLevel::Medium;
    }
    return sim::SkillLevel::Low;
}

void TutorialModeService::MarkComplete(sim::SkillLevel performance) {
    basicComplete_ = true;
    grade_ = performance;
    currentStep_ = TutorialStep::Complete;
    app::AppLaunchContext::SetFirstInteraction(false);
}

void TutorialModeService::MarkProComplete() {
    proComplete_ = true;
    currentStep_ = TutorialStep::Complete;
}

void TutorialModeService::LoadStep(TutorialStep step) {
    currentStep_ = step;
    // Built from baseline_, not from the table the last shot left behind.
    view_.ReloadTableLayout(match::MatchRootBuilder::BuildTutorialLayout(step, baseline_));
}

void TutorialModeService::NextStep() {
    const TutorialStep next = Next(currentStep_);
    // Both ends must lie in the same run: 4 to 5 loads a layout, while 5 to 6 and 9 to 10 end in
    // Complete.
    if ((IsBasic(currentStep_) && IsBasic(next)) || (IsPro(currentStep_) && IsPro(next))) {
        LoadStep(next);
    } else {
        currentStep_ = TutorialStep::Complete;
    }
}

void TutorialModeService::StartProPhase() { LoadStep(TutorialStep::Pro_Shot6_Bank); }

std::vector<TutorialShotResult> TutorialModeService::Results(TutorialStep first, TutorialStep last) const {
    std::vector<TutorialShotResult> out;
    for (TutorialStep s = first; s <= last; s = Next(s)) {
        auto it = results_.find(s);
        // A step never shot still gets an entry with no attempts, so the list has a fixed length:
        // five basic or four pro results.
        out.push_back(it != results_.end() ? it->second : TutorialShotResult{s, 0, false});
    }
    return out;
}

std::vector<TutorialShotResult> TutorialModeService::GetShotResults() const {
    return Results(TutorialStep::Shot1_Straight, TutorialStep::Shot5_Distance);
}

std::vector<TutorialShotResult> TutorialModeService::GetProShotResults() const {
    return Results(TutorialStep::Pro_Shot6_Bank, TutorialStep::Pro_Shot9_Carrom);
}

std::vector<std::string> TutorialModeService::GetAdvancedShotNames() const {
    std::vector<std::string> names;
    for (TutorialStep s = TutorialStep::Pro_Shot6_Bank; s <= TutorialStep::Pro_Shot9_Carrom; s = Next(s)) {
        names.emplace_back(ToString(s));
    }
    return names;
}

} // namespace hud
