#pragma once

#include "base/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "match/tutorial/ITutorialService.h"

#include <deque>
#include <memory>
#include <string>

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
} // namespace engine

namespace hud {

// The tutorial's overlay in place of the match HUD: the step's name and progress, the attempt line, a feedback
// toast per judged shot, and the Skip and Next buttons with their cooldowns.
class TutorialHUDManager final : public engine::Cloneable<TutorialHUDManager, engine::Behaviour>, public ITutorialHUD {
public:
    static constexpr float SKIP_COOLDOWN = 10.0f;
    static constexpr float NEXT_COOLDOWN = 2.0f;
    static constexpr float PROGRESS_LERP_SPEED = 5.0f;
    static constexpr float TOAST_SECONDS = 5.0f;

    engine::Ref<engine::Slider> progressBar;
    engine::Ref<engine::Text> stepText;
    engine::Ref<engine::Text> shotsText;
    engine::Ref<engine::Button> skipButton;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::GameObject> proBonusPanel;
    engine::Ref<engine::GameObject> toastObject;
    engine::Ref<engine::Text> toastText;

    void Initialize(ITutorialService& service);
    ITutorialService* Service() const { return tutorialService_; }
    void Update() override;
    void OnDestroy() override;

    void OnSkipPressed();
    void OnNextPressed();
    void OnShotValidated(TutorialStep step, bool success, int shotsTakenThisStep);
    // Gives the match HUD back (a skip).
    void HideUI() override;
    void ShowToast(const std::string& text);

    static std::string GetStepTitle(TutorialStep step);
    static std::string GetOrdinal(int n);
    static std::string GetShotFeedbackMessage(TutorialStep step, bool success, int n);
    // "ضربه n از m (شوت ...)" counted within the step's phase.
    static std::string ShotsLine(TutorialStep step, int shotsTakenThisStep);
    // Where the bar eases to: the step's place within its phase, never past the bar's end.
    static float ProgressTarget(TutorialStep step);

protected:
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void UpdateUI(float dt);
    void UpdateCooldownTimers(float dt);
    void Unsubscribe();
    void SetMatchHUDActive(bool active);
    engine::Routine ShowToasts();

    ITutorialService* tutorialService_ = nullptr;
    base::HandlerId shotValidatedId_ = 0;
    float skipCooldownTimer_ = 0.0f;
    float nextCooldownTimer_ = 0.0f;
    std::deque<std::string> pendingToasts_;
    bool toastsRunning_ = false;
    std::shared_ptr<bool> alive_;
};

// Makes the HUD known to templates (once).
void RegisterTutorialHUDComponents();

} // namespace hud
