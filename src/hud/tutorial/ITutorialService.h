#pragma once

#include "hud/tutorial/TutorialStep.h"
#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/state/InterfaceObjects.h"

#include <string>
#include <vector>

namespace hud {

class TutorialHUDManager;

// One shot's result in the tutorial, as the completion page lists it.
struct TutorialShotResult {
    TutorialStep step = TutorialStep::None;
    int attempts = 0;
    bool passed = false;
};

// The tutorial of one match scene: which step is played, how shots are judged, and the step sequence.
class ITutorialService {
public:
    virtual ~ITutorialService() = default;

    virtual void SetHUD(TutorialHUDManager* hud) = 0;
    virtual TutorialStep InitialTutorialStep() const = 0;
    virtual TutorialStep CurrentStep() const = 0;
    // The current step is neither None nor Complete.
    virtual bool IsTutorialActive() const = 0;
    virtual int ShotsTaken() const = 0;
    // Counts the shot and judges it against the table after the shot; true when the step is passed.
    virtual bool ValidateShot(TutorialStep step, const GameSockets::PoolShot& shot) = 0;
    virtual sim::SkillLevel CalculatePerformance() const = 0;
    virtual void MarkComplete(sim::SkillLevel performance) = 0;
    virtual void MarkProComplete() = 0;
    // Records the step's result and advances; a next playable step's layout is loaded into the root view.
    virtual void NextStep() = 0;
    virtual std::vector<TutorialShotResult> GetShotResults() const = 0;
    virtual std::vector<TutorialShotResult> GetProShotResults() const = 0;
    virtual std::vector<std::string> GetAdvancedShotNames() const = 0;
    virtual bool IsAdvancedTutorialCompleted() const = 0;
    virtual void StartProPhase() = 0;
};

} // namespace hud
