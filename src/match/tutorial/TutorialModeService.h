#pragma once

#include "base/Event.h"
#include "match/tutorial/ITutorialService.h"
#include "sim/state/InterfaceObjects.h"

#include <array>

namespace match {
class IPoolGameView;
}

namespace hud {

// The tutorial's progress: the step in play, shots per step, success and skip flags, all mirrored in stored
// preferences so that an interrupted basic phase resumes where it stopped.
class TutorialModeService final : public ITutorialService {
public:
    // `view` may be null (a throw-away instance that only loads the stored state).
    TutorialModeService(match::IPoolGameView* view, GameSockets::MatchRoot baseline);

    // The launch is the app's first interaction and the signed-in user is new.
    static bool IsTutorialLaunch();
    // Raised when a step is left: by Next, by a success that moves on, and by the success ending each phase.
    static base::Event<TutorialStep, int>& OnTutorialStepCompleted();
    // The pocket whose target circle a pro step lights; -1 outside the pro steps.
    static int GetTargetPocketIndex(TutorialStep step);

    bool IsTutorialActive() const override;
    TutorialStep CurrentStep() const override { return currentStep_; }
    bool IsProPhase() const override { return static_cast<int>(currentStep_) > 5; }
    int ShotsTaken() const override;
    int ShotsTakenThisStep() const override { return shotsPerStep_; }
    sim::SkillLevel CalculatePerformance() const override;
    bool IsTutorialMode() const override { return IsTutorialLaunch(); }
    TutorialStep InitialTutorialStep() const override { return currentStep_; }
    bool ValidateShot(TutorialStep step, const GameSockets::PoolShot& shot) override;
    void NextStep() override;
    void SkipTutorial() override;
    void MarkComplete(sim::SkillLevel performance) override;
    std::vector<TutorialShotResult> GetShotResults() const override { return Results(1, 5); }
    std::vector<TutorialShotResult> GetProShotResults() const override { return Results(6, 9); }
    std::vector<TutorialShotResult> GetAllShotResults() const override { return Results(1, 9); }
    void MarkProComplete() override;
    std::vector<std::string> GetAdvancedShotNames() const override;
    bool IsAdvancedTutorialCompleted() const override;
    void StartProPhase() override;
    base::HandlerId AddOnShotValidated(ShotValidatedHandler handler) override;
    void RemoveOnShotValidated(base::HandlerId id) override { onShotValidated_.Unsubscribe(id); }
    void ShowStepVisuals(TutorialStep step) override;
    void HideVisuals() override;
    ITutorialHUD* HUD() const override { return hud_; }
    void SetHUD(ITutorialHUD* hud) override { hud_ = hud; }

    static void ResetStatics();

private:
    static constexpr int kEntries = 11; // step numbers 0..10

    void LoadTutorialState();
    void SaveState() const;
    void SaveShotsHistory() const;
    void SaveSkipState() const;
    void OnTutorialSkipped();
    void RaiseTutorialStepCompleted(TutorialStep step, int retryCount);
    void LoadLayout(TutorialStep step);
    std::vector<TutorialShotResult> Results(int first, int last) const;

    TutorialStep currentStep_ = TutorialStep::Shot1_Straight;
    match::IPoolGameView* view_ = nullptr;
    GameSockets::MatchRoot baselineRoot_;
    std::array<int, kEntries> shotsPerStepHistory_{};
    std::array<bool, kEntries> stepSucceeded_{};
    std::array<bool, kEntries> stepSkipped_{};
    int shotsPerStep_ = 0;
    ITutorialHUD* hud_ = nullptr;
    base::Event<TutorialStep, bool, int> onShotValidated_;
};

} // namespace hud
