#pragma once

#include "hud/tutorial/ITutorialService.h"
#include "sim/state/InterfaceObjects.h"

#include <map>

namespace match {
class IPoolGameView;
}

namespace hud {

// The tutorial service of one match scene. This build has no shot validators, hints or stored progress yet:
// a shot passes its step when it pockets an object ball and not the cue ball (said in the log), the steps run
// in order from the first basic one, and progress lives as long as the scene.
class TutorialModeService final : public ITutorialService {
public:
    TutorialModeService(match::IPoolGameView& view, GameSockets::MatchRoot baseline);

    // The launch is the app's first interaction and the signed-in user is new.
    static bool IsTutorialMode();

    void SetHUD(TutorialHUDManager* hud) override { hud_ = hud; }
    TutorialHUDManager* HUD() const { return hud_; }
    TutorialStep InitialTutorialStep() const override { return initialStep_; }
    TutorialStep CurrentStep() const override { return currentStep_; }
    bool IsTutorialActive() const override;
    int ShotsTaken() const override { return shotsTaken_; }
    bool ValidateShot(TutorialStep step, const GameSockets::PoolShot& shot) override;
    sim::SkillLevel CalculatePerformance() const override;
    void MarkComplete(sim::SkillLevel performance) override;
    void MarkProComplete() override;
    void NextStep() override;
    std::vector<TutorialShotResult> GetShotResults() const override;
    std::vector<TutorialShotResult> GetProShotResults() const override;
    std::vector<std::string> GetAdvancedShotNames() const override;
    bool IsAdvancedTutorialCompleted() const override { return proComplete_; }
    void StartProPhase() override;

    bool BasicComplete() const { return basicComplete_; }
    sim::SkillLevel Grade() const { return grade_; }

private:
    void LoadStep(TutorialStep step);
    std::vector<TutorialShotResult> Results(TutorialStep first, TutorialStep last) const;

    match::IPoolGameView& view_;
    GameSockets::MatchRoot baseline_;
    TutorialHUDManager* hud_ = nullptr;
    TutorialStep initialStep_ = TutorialStep::Shot1_Straight;
    TutorialStep currentStep_ = TutorialStep::Shot1_Straight;
    int shotsTaken_ = 0;
    std::map<TutorialStep, TutorialShotResult> results_;
    bool basicComplete_ = false;
    bool proComplete_ = false;
    sim::SkillLevel grade_ = sim::SkillLevel::Off;
};

} // namespace hud
