#pragma once

#include "base/Event.h"
#include "match/tutorial/TutorialStep.h"
#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/state/InterfaceObjects.h"

#include <functional>
#include <string>
#include <vector>

namespace hud {

// What the tutorial service asks of the tutorial's HUD.
class ITutorialHUD {
public:
    virtual ~ITutorialHUD() = default;
    virtual void HideUI() = 0;
};

using ShotValidatedHandler = std::function<void(TutorialStep step, bool success, int shotsTakenThisStep)>;

// The tutorial of one match scene: the step in play, the judging of shots, the step sequence and the results.
class ITutorialService {
public:
    virtual ~ITutorialService() = default;

    // The current step is neither None nor Complete.
    virtual bool IsTutorialActive() const = 0;
    virtual TutorialStep CurrentStep() const = 0;
    // The step's number is above 5 (Complete included).
    virtual bool IsProPhase() const = 0;
    // Shots recorded over all steps.
    virtual int ShotsTaken() const = 0;
    virtual int ShotsTakenThisStep() const = 0;
    virtual sim::SkillLevel CalculatePerformance() const = 0;
    // Whether a match scene must run as the tutorial.
    virtual bool IsTutorialMode() const = 0;
    virtual TutorialStep InitialTutorialStep() const = 0;
    // Counts the shot and judges it against the table after the shot; true when the step is passed.
    virtual bool ValidateShot(TutorialStep step, const GameSockets::PoolShot& shot) = 0;
    virtual void NextStep() = 0;
    virtual void SkipTutorial() = 0;
    virtual void MarkComplete(sim::SkillLevel performance) = 0;
    virtual std::vector<TutorialShotResult> GetShotResults() const = 0;
    virtual std::vector<TutorialShotResult> GetProShotResults() const = 0;
    virtual std::vector<TutorialShotResult> GetAllShotResults() const = 0;
    virtual void MarkProComplete() = 0;
    virtual std::vector<std::string> GetAdvancedShotNames() const = 0;
    virtual bool IsAdvancedTutorialCompleted() const = 0;
    virtual void StartProPhase() = 0;
    virtual base::HandlerId AddOnShotValidated(ShotValidatedHandler handler) = 0;
    virtual void RemoveOnShotValidated(base::HandlerId id) = 0;
    virtual void ShowStepVisuals(TutorialStep step) = 0;
    virtual void HideVisuals() = 0;
    virtual ITutorialHUD* HUD() const = 0;
    virtual void SetHUD(ITutorialHUD* hud) = 0;
};

} // namespace hud
