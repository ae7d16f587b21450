/*
 * Drives the tutorial from shot to shot: a judged shot raises the step's count and may mark it
 * passed, and a separate call to NextStep moves on, reloads the table and lights the target
 * pocket. Progress lives in three arrays indexed by step number plus the count of the step in
 * play, and is mirrored in preferences that the constructor reads back. The basic phase (1 to 5)
 * and the pro phase (6 to 9) both end in Complete, each with its own stored flag. The view and HUD
 * are plain pointers that may be null, so each use is guarded.
 */
#include "match/tutorial/TutorialModeService.h"

#include "base/StaticResets.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "foundation/state/AppLaunchContext.h"
#include "match/tutorial/TutorialValidators.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/view/GameplayModel.h"
#include "match/view/IPoolGameView.h"
#include "net/auth/Authenticator.h"
#include "sim/game/PoolGameManager.h"

#include <algorithm>

namespace hud {

namespace {

// These strings and the prefixes below name data already stored on players' devices; changing one
// makes the progress saved under it unreadable.
constexpr const char* kComplete = "TutorialComplete";
constexpr const char* kStep = "TutorialStep";
constexpr const char* kPerformance = "TutorialPerformance";
constexpr const char* kProComplete = "ProTutorialComplete";

// Joins prefix and step number, so step 3's shot count is stored under "TutorialShots_Step3".
std::string Key(const char* prefix, int n) { return engine::Format("{0}{1}", prefix, n); }
std::string ShotsKey(int n) { return Key("TutorialShots_Step", n); }
std::string HistoryKey(int n) { return Key("TutorialHistory_Step", n); }
std::string SucceededKey(int n) { return Key("TutorialSucceeded_Step", n); }
std::string SkippedKey(int n) { return Key("TutorialSkipped_Step", n); }

// A step number that indexes the per-step arrays (a stored step may hold any number).
bool Indexable(int n) { return n >= 0 && n <= 10; }

// One event shared by all instances, so a subscription outlives the service object that was
// current when it was made.
base::Event<TutorialStep, int> stepCompleted;

} // namespace

TutorialModeService::TutorialModeService(match::IPoolGameView* view, GameSockets::MatchRoot baseline)
    : view_(view), baselineRoot_(std::move(baseline)) {
    LoadTutorialState();
}

// Both conditions must hold, and a missing user counts as not new.
bool TutorialModeService::IsTutorialLaunch() {
    const auto user = Tavrin::Network::Auth::Authenticator::User();
    return app::AppLaunchContext::FirstInteraction() && user != nullptr && user->IsNewUser();
}

base::Event<TutorialStep, int>& TutorialModeService::OnTutorialStepCompleted() { return stepCompleted; }

void TutorialModeService::ResetStatics() { stepCompleted.Clear(); }

// These numbers must match the pockets tested by the pro validators, or the lit circle would mark
// a pocket that does not pass the step.
int TutorialModeService::GetTargetPocketIndex(TutorialStep step) {
    switch (step) {
    case TutorialStep::Pro_Shot6_Bank: return 1;
    case TutorialStep::Pro_Shot7_Kick: return 2;
    case TutorialStep::Pro_Shot8_Kiss:
    case TutorialStep::Pro_Shot9_Carrom: return 3;
    default: return -1;
    }
}

void TutorialModeService::LoadTutorialState() {
    // The complete flag outranks the stored step. It stays set during the pro phase, so a pro
    // phase cut short loads as Complete and begins again through StartProPhase.
    if (engine::Prefs::GetInt(kComplete, 0) == 1) {
        currentStep_ = TutorialStep::Complete;
        return;
    }
    // With nothing stored the tutorial starts at step 1. The cast accepts any number, which is why
    // ValidateShot and NextStep test Indexable before touching the arrays.
    currentStep_ = static_cast<TutorialStep>(engine::Prefs::GetInt(kStep, 1));
    shotsPerStep_ = engine::Prefs::GetInt(ShotsKey(static_cast<int>(currentStep_)), 0);
    // Entry 0 belongs to None and keeps its zero, so it affects neither the sum nor the maximum
    // taken over the array.
    for (int n = 1; n <= 10; ++n) {
        shotsPerStepHistory_[n] = engine::Prefs::GetInt(HistoryKey(n), 0);
        stepSucceeded_[n] = engine::Prefs::GetInt(SucceededKey(n), 0) == 1;
        stepSkipped_[n] = engine::Prefs::GetInt(SkippedKey(n), 0) == 1;
    }
}

void TutorialModeService::SaveState() const {
    engine::Prefs::SetInt(kStep, static_cast<int>(currentStep_));
    // The count goes under the current step's own key, so the step and its count must be changed
    // together before this runs; otherwise the old step's count would be stored for the new one.
    engine::Prefs::SetInt(ShotsKey(static_cast<int>(currentStep_)), shotsPerStep_);
    SaveShotsHistory();
    // Nothing else writes the file before the program ends: a quit or crash would lose the step.
    engine::Prefs::Save();
}

void TutorialModeService::SaveShotsHistory() const {
    for (int n = 1; n <= 10; ++n) {
        engine::Prefs::SetInt(HistoryKey(n), shotsPerStepHistory_[n]);
        engine::Prefs::SetInt(SucceededKey(n), stepSucceeded_[n] ? 1 : 0);
        engine::Prefs::SetInt(SkippedKey(n), stepSkipped_[n] ? 1 : 0);
    }
}

// Stores the skip flags alone, leaving the saved step and shot counts as they were.
void TutorialModeService::SaveSkipState() const {
    for (int n = 1; n <= 10; ++n) {
        engine::Prefs::SetInt(SkippedKey(n), stepSkipped_[n] ? 1 : 0);
    }
    engine::Prefs::Save();
}

bool TutorialModeService::IsTutorialActive() const {
    return currentStep_ != TutorialStep::None && currentStep_ != TutorialStep::Complete;
}

// The history already includes the step in play, because ValidateShot copies the running count
// into it; adding shotsPerStep_ here would count those shots twice. Counts of 1, 3 and 2 give 6.
int TutorialModeService::ShotsTaken() const {
    int sum = 0;
    for (int shots : shotsPerStepHistory_) {
        sum += shots;
    }
    return sum;
}

sim::SkillLevel TutorialModeService::CalculatePerformance() const {
    if (engine::Prefs::GetInt(kComplete, 0) == 1 && ShotsTaken() > 998) {
        return sim::SkillLevel::Off;
    }
    // The worst step decides the grade, not the average: counts of 1, 1, 2, 1, 1 have a maximum of
    // 2 and give Medium. A maximum of 0 or 1 gives High, 3 gives Low, and 4 or more gives Off.
    const int worst = *std::max_element(shotsPerStepHistory_.begin(), shotsPerStepHistory_.end());
    if (worst < 2) {
        return sim::SkillLevel::High;
    }
    if (worst < 3) {
        return sim::SkillLevel::Medium;
    }
    return worst < 4 ? sim::SkillLevel::Low : sim::SkillLevel::Off;
}

bool TutorialModeService::ValidateShot(TutorialStep step, const GameSockets::PoolShot& shot) {
    (void)step; // the current step judges; callers pass it
    const int s = static_cast<int>(currentStep_);
    // A shot that ends between a phase's last success and its popup has no step to be judged against.
    if (!IsTutorialActive() || !Indexable(s)) {
        engine::Log::Info(engine::Format("🎓 Shot not judged: the tutorial is at {0}", ToString(currentStep_)));
        return false;
    }
    ++shotsPerStep_;
    // Assigned rather than added, since shotsPerStep_ is already the step's running total.
    shotsPerStepHistory_[s] = shotsPerStep_;
    // Without a view or a game manager the shot still counts as an attempt but cannot pass.
    const sim::PoolGameManager* gm = view_ != nullptr ? view_->GameManager() : nullptr;
    const bool success = gm != nullptr && TutorialValidators::GetValidator(currentStep_)->IsSuccess(shot, *gm);
    if (success) {
        stepSucceeded_[s] = true;
    }
    // The result is stored before the handlers run, so it is kept whatever they do next.
    SaveState();
    onShotValidated_.Raise(currentStep_, success, shotsPerStep_);
    // The success that ends a phase leaves its step without Next: it is reported here.
    if (success && (currentStep_ == TutorialStep::Shot5_Distance || currentStep_ == TutorialStep::Pro_Shot9_Carrom)) {
        RaiseTutorialStepCompleted(currentStep_, shotsPerStep_);
    }
    return success;
}

void TutorialModeService::RaiseTutorialStepCompleted(TutorialStep step, int retryCount) {
    stepCompleted.Raise(step, retryCount);
}

// Leaves the current step, passed or not. Leaving step 3 after two failed shots sets its history
// to 2 and its skip flag, raises the event with (Shot3_Cut60, 2), then makes step 4 current with a
// count of 0. Steps 5 and 9 end their phase with a popup instead of loading another layout.
void TutorialModeService::NextStep() {
    const TutorialStep s = currentStep_;
    const int n = static_cast<int>(s);
    if (!IsTutorialActive() || !Indexable(n)) {
        return;
    }
    shotsPerStepHistory_[n] = shotsPerStep_;
    // Kept in a local because the counter is cleared before the event that reports it.
    const int retryCount = shotsPerStep_;
    // Shots taken do not matter here: a step left without a success is a skipped one, and its
    // medal will be Skipped rather than Bronze.
    if (!stepSucceeded_[n]) {
        stepSkipped_[n] = true;
    }
    shotsPerStep_ = 0;
    RaiseTutorialStepCompleted(s, retryCount);
    if (s == TutorialStep::Shot5_Distance) {
        // The grade is computed after the last step's count has entered the history, so step 5
        // weighs in it too.
        MarkComplete(CalculatePerformance());
        if (view_ != nullptr) {
            view_->ShowTutorialCompletionPopup();
        }
        return;
    }
    // After step 9 this briefly holds 10, which has no name in the enum; MarkProComplete replaces
    // it with Complete at once.
    currentStep_ = static_cast<TutorialStep>(n + 1);
    if (n + 1 >= 10) {
        MarkProComplete();
        // The pro phase's end by Next gets its popup like the end by a success.
        if (view_ != nullptr) {
            view_->ShowAdvancedCompletionPopup();
        }
        return;
    }
    SaveState();
    LoadLayout(currentStep_);
    ShowStepVisuals(currentStep_);
    engine::Log::Info(engine::Format("🎓 Advanced to {0} - Table Reset!", ToString(currentStep_)));
}

// Builds the layout from the baseline handed to the constructor, not from the table as the last
// shot left it.
void TutorialModeService::LoadLayout(TutorialStep step) {
    if (view_ != nullptr) {
        view_->ReloadTableLayout(match::MatchRootBuilder::BuildTutorialLayout(step, baselineRoot_));
    }
}

void TutorialModeService::SkipTutorial() {
    // A skip in the pro phase comes after a graded basic phase, whose grade stays.
    const bool basicGraded = engine::Prefs::GetInt(kComplete, 0) == 1;
    // Only basic steps not yet passed are flagged; successes already earned keep their medals.
    for (int n = 1; n <= 5; ++n) {
        if (!stepSucceeded_[n]) {
            stepSkipped_[n] = true;
        }
    }
    SaveSkipState();
    HideVisuals();
    currentStep_ = TutorialStep::Complete;
    if (basicGraded) {
        engine::Prefs::Save();
    } else {
        // MarkComplete sets the same stored flag that basicGraded was read from, so that read has
        // to come first.
        MarkComplete(sim::SkillLevel::Off);
    }
    OnTutorialSkipped();
}

void TutorialModeService::OnTutorialSkipped() {
    if (hud_ != nullptr) {
        hud_->HideUI();
    }
    if (view_ != nullptr) {
        view_->BackToMenu();
    }
    engine::Log::Info("🎓 Tutorial Skipped by Player");
}

// Ends the basic phase for good: later loads start at Complete, and clearing the first-interaction
// flag makes IsTutorialLaunch false.
void TutorialModeService::MarkComplete(sim::SkillLevel performance) {
    currentStep_ = TutorialStep::Complete;
    engine::Prefs::SetInt(kComplete, 1);
    app::AppLaunchContext::SetFirstInteraction(false);
    engine::Prefs::SetInt(kPerformance, static_cast<int>(performance));
    engine::Prefs::Save();
    engine::Log::Info(engine::Format("Tutorial Complete! Performance: {0}", sim::ToString(performance)));
}

// Leaves the basic phase's flag and grade alone; the pro phase has no grade of its own.
void TutorialModeService::MarkProComplete() {
    currentStep_ = TutorialStep::Complete;
    engine::Prefs::SetInt(kProComplete, 1);
    engine::Prefs::Save();
    engine::Log::Info("🎓 Pro Tutorial Complete!");
}

bool TutorialModeService::IsAdvancedTutorialCompleted() const { return engine::Prefs::GetInt(kProComplete, 0) == 1; }

// The count is cleared before SaveState so that step 6 is stored with 0 shots. Whether the basic
// phase is finished is not checked here, so that is up to the caller.
void TutorialModeService::StartProPhase() {
    shotsPerStep_ = 0;
    currentStep_ = TutorialStep::Pro_Shot6_Bank;
    SaveState();
    LoadLayout(currentStep_);
    ShowStepVisuals(currentStep_);
    engine::Log::Info(engine::Format("🎓 Pro Phase Started: {0}", ToString(currentStep_)));
}

// Both ends are included and must lie within 0 to 10, as they index the arrays unchecked.
// Results(6, 9) yields four rows whose ShotIndex runs from 6 to 9.
std::vector<TutorialShotResult> TutorialModeService::Results(int first, int last) const {
    std::vector<TutorialShotResult> out;
    for (int n = first; n <= last; ++n) {
        TutorialShotResult r;
        r.ShotIndex = n;
        r.ShotName = TutorialShotNames::GetDisplayName(static_cast<TutorialStep>(n));
        r.AttemptCount = shotsPerStepHistory_[n];
        r.IsSkipped = stepSkipped_[n];
        r.Result = TutorialShotResult::CalculateMedal(r.AttemptCount, r.IsSkipped);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<std::string> TutorialModeService::GetAdvancedShotNames() const {
    std::vector<std::string> names;
    for (int n = 6; n <= 9; ++n) {
        names.push_back(TutorialShotNames::GetDisplayName(static_cast<TutorialStep>(n)));
    }
    return names;
}

base::HandlerId TutorialModeService::AddOnShotValidated(ShotValidatedHandler handler) {
    return onShotValidated_.Subscribe(std::move(handler));
}

// Does nothing for basic steps. For a pro step the old circles are switched off first, so that
// just one stays lit: Pro_Shot7_Kick lights circle 2.
void TutorialModeService::ShowStepVisuals(TutorialStep step) {
    const int n = static_cast<int>(step);
    if (n < 6 || n > 9) {
        return;
    }
    match::GameplayModel* model = view_ != nullptr ? view_->GetGameplayModel() : nullptr;
    if (model == nullptr || model->targetCircles.empty()) {
        return;
    }
    HideVisuals();
    const int pocket = GetTargetPocketIndex(step);
    // The model may have fewer circles than there are pockets, or empty slots, so both are tested
    // before use.
    if (pocket >= 0 && pocket < static_cast<int>(model->targetCircles.size()) && model->targetCircles[pocket]) {
        model->targetCircles[pocket]->SetActive(true);
    }
    if (model->allDecelerationCircles) {
        model->allDecelerationCircles->SetActive(false);
    }
}

void TutorialModeService::HideVisuals() {
    match::GameplayModel* model = view_ != nullptr ? view_->GetGameplayModel() : nullptr;
    if (model == nullptr) {
        return;
    }
    for (auto& circle : model->targetCircles) {
        if (circle) {
            circle->SetActive(false);
        }
    }
}

// The constant exists for its initialiser, which registers the reset at static initialisation;
// without it, subscribers of the shared event would carry over from one test to the next.
const bool resetAfterEachTest = base::StaticResets::Add("TutorialModeService", &TutorialModeService::ResetStatics);

} // namespace hud
