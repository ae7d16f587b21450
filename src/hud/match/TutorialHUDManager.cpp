/*
 * Runs the tutorial overlay from the tutorial service's state. Initialize stores the service,
 * hides the match HUD and subscribes to judged shots; until then Update and the button handlers do
 * nothing. While the tutorial is active, each Update counts down the button cooldowns and then
 * eases the bar and title towards the current step. Judged shots arrive as events instead and
 * become toasts, which one routine shows in turn from a queue. HideUI ends the subscription and
 * brings the match HUD back.
 */
#include "hud/match/TutorialHUDManager.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/events/Simulation.h"
#include "hud/match/HUDManager.h"
#include "match/view/GameplayModel.h"

#include <algorithm>

namespace hud {

namespace {

// Texts composed here.
constexpr const char* kShotsLine = "ضربه {0} از {1} (شوت {2})";
constexpr const char* kOrdinals[] = {"اول", "دوم", "سوم", "چهارم", "پنجم", "ششم", "هفتم", "هشتم", "نهم", "دهم"};
constexpr const char* kFirstSuccess = "🏆 عالی! {0} در ضربه اول موفق بودی";
constexpr const char* kSecondSuccess = "👍 آفرین! {0} موفق بودی";
constexpr const char* kLateSuccess = "✅ {0} در نهایت موفق شدی";
constexpr const char* kFirstFailure = "📈 اولین بار نشد! {0} دوباره تلاش کن";
constexpr const char* kSecondFailure = "❌ دوباره تلاش کن! {0}";
constexpr const char* kThirdFailure = "❌ {0} - یک بار دیگر امتحان کن";
constexpr const char* kLaterFailure = "❌ {0} - اگه سخته بزن رو دکمه بعدی تا ردش کنیم";

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

match::GameplayModel* Model() {
    return Kavo::EventManager::Simulation::SingletonRegister<match::GameplayModel>::instance().get();
}

} // namespace

std::string TutorialHUDManager::GetStepTitle(TutorialStep step) { return TutorialShotNames::GetDisplayName(step); }

// The table starts at 1, so 1 reads its first entry and 10 its last; 0, negative numbers and 11
// upwards come out as plain digits.
std::string TutorialHUDManager::GetOrdinal(int n) {
    return n >= 1 && n <= 10 ? kOrdinals[n - 1] : std::to_string(n);
}

std::string TutorialHUDManager::GetShotFeedbackMessage(TutorialStep step, bool success, int n) {
    const std::string name = TutorialShotNames::GetDisplayName(step);
    // The wording follows the attempt number: successes differ for 1 and 2 and then share one
    // text, failures differ for 1, 2 and 3 before sharing the last. A fourth miss therefore gets
    // kLaterFailure.
    const char* pattern = success ? (n == 1 ? kFirstSuccess : n == 2 ? kSecondSuccess : kLateSuccess)
                                  : (n == 1   ? kFirstFailure
                                     : n == 2 ? kSecondFailure
                                     : n == 3 ? kThirdFailure
                                              : kLaterFailure);
    return engine::Format(pattern, name);
}

std::string TutorialHUDManager::ShotsLine(TutorialStep step, int shotsTakenThisStep) {
    const TutorialPhaseProgress p = PhaseProgress(step);
    // The line names the attempt about to be made, hence the one added: after two shots taken it
    // shows the third ordinal.
    return engine::Format(kShotsLine, p.index, p.count, GetOrdinal(shotsTakenThisStep + 1));
}

float TutorialHUDManager::ProgressTarget(TutorialStep step) {
    const TutorialPhaseProgress p = PhaseProgress(step);
    // The second step of a phase of four gives 2 / 4 = 0.5, and the last step fills the bar.
    return Clamp01(static_cast<float>(p.index) / static_cast<float>(p.count));
}

void TutorialHUDManager::Initialize(ITutorialService& service) {
    if (skipButton) {
        skipButton->onClick.AddListener([this] { OnSkipPressed(); });
    }
    if (nextButton) {
        nextButton->onClick.AddListener([this] { OnNextPressed(); });
    }
    tutorialService_ = &service;
    GetGameObject()->SetActive(true);
    SetMatchHUDActive(false);
    if (toastObject) {
        toastObject->SetActive(false);
    }
    Unsubscribe();
    // The scene may free the service or this HUD first: the handler checks that the HUD still lives.
    alive_ = std::make_shared<bool>(true);
    // The handler keeps only a weak pointer, so it cannot prolong the HUD's life. Replacing alive_
    // above also disarms a handler left from an earlier Initialize.
    shotValidatedId_ = service.AddOnShotValidated(
        [this, alive = std::weak_ptr<bool>(alive_)](TutorialStep step, bool success, int shots) {
            if (alive.lock()) {
                OnShotValidated(step, success, shots);
            }
        });
    // With a time step of zero the texts are filled in at once, while the bar and the title keep
    // their positions.
    UpdateUI(0.0f);
    engine::Log::Info("[TutorialHUDManager] bound to the tutorial service");
}

void TutorialHUDManager::Update() {
    if (tutorialService_ == nullptr || !tutorialService_->IsTutorialActive()) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    UpdateCooldownTimers(dt);
    UpdateUI(dt);
}

void TutorialHUDManager::OnDestroy() {
    // The service may already be gone at scene teardown: the handler is left behind, disarmed.
    alive_.reset();
    tutorialService_ = nullptr;
}

// A button is touched only while its timer runs: it is disabled on the first Update after a press
// and enabled on the one that brings the timer to zero or below. With 0.01 s left and a frame of
// 0.016 s, the timer ends at -0.006 and the button is enabled.
void TutorialHUDManager::UpdateCooldownTimers(float dt) {
    const auto run = [dt](float& timer, const engine::Ref<engine::Button>& button) {
        if (timer > 0.0f) {
            timer -= dt;
            if (button) {
                button->SetInteractable(timer <= 0.0f);
            }
        }
    };
    run(skipCooldownTimer_, skipButton);
    run(nextCooldownTimer_, nextButton);
}

void TutorialHUDManager::UpdateUI(float dt) {
    if (tutorialService_ == nullptr) {
        return;
    }
    const TutorialStep step = tutorialService_->CurrentStep();
    // The share of the remaining distance covered this frame: 0.016 s gives 0.08, so a bar at 0.5
    // heading for 1.0 moves to 0.54. Frames of 0.2 s or longer give 1 and land on the target;
    // without the clamp they would overshoot it.
    const float k = Clamp01(dt * PROGRESS_LERP_SPEED);
    if (progressBar) {
        const float value = progressBar->Value();
        progressBar->SetValue(value + (ProgressTarget(step) - value) * k);
    }
    if (stepText) {
        stepText->SetText(GetStepTitle(step));
        if (auto* rect = engine::RectTransform::Of(stepText->GetTransform())) {
            // The title slides along with the bar, within its phase.
            const int index = std::max(PhaseProgress(step).index, 1);
            // Step 1 aims at x = 121, step 3 at 77 and step 5 at 33, where later steps stay as
            // well.
            const float targetX = 121.0f - 88.0f * Clamp01(static_cast<float>(index - 1) * 0.25f);
            engine::Vector2 pos = rect->AnchoredPosition();
            pos.x += (targetX - pos.x) * k;
            rect->SetAnchoredPosition(pos);
        }
    }
    if (shotsText) {
        shotsText->SetText(ShotsLine(step, tutorialService_->ShotsTakenThisStep()));
    }
}

void TutorialHUDManager::OnSkipPressed() {
    // The timer is checked here too, because the button is not disabled until the next Update.
    if (skipCooldownTimer_ > 0.0f || tutorialService_ == nullptr) {
        return;
    }
    skipCooldownTimer_ = SKIP_COOLDOWN;
    tutorialService_->SkipTutorial();
}

void TutorialHUDManager::OnNextPressed() {
    if (nextCooldownTimer_ > 0.0f || tutorialService_ == nullptr) {
        return;
    }
    nextCooldownTimer_ = NEXT_COOLDOWN;
    tutorialService_->NextStep();
}

void TutorialHUDManager::OnShotValidated(TutorialStep step, bool success, int shotsTakenThisStep) {
    ShowToast(GetShotFeedbackMessage(step, success, shotsTakenThisStep));
}

void TutorialHUDManager::ShowToast(const std::string& text) {
    if (!toastObject || !toastText) {
        return;
    }
    // Toasts that arrive while one shows wait their turn, one after another.
    pendingToasts_.push_back(text);
    // The flag keeps a single routine at work. The text is queued before the routine starts, since
    // its loop ends on an empty queue.
    if (!toastsRunning_) {
        toastsRunning_ = true;
        StartRoutine(ShowToasts());
    }
}

engine::Routine TutorialHUDManager::ShowToasts() {
    while (!pendingToasts_.empty()) {
        // The wait also ends when the toast object is gone, so both references are checked again
        // before use.
        co_await engine::WaitFor([this] { return !toastObject || !toastObject->ActiveSelf(); });
        if (!toastObject || !toastText) {
            break;
        }
        toastText->SetText(pendingToasts_.front());
        pendingToasts_.pop_front();
        toastObject->SetActive(true);
        co_await engine::WaitForSeconds(TOAST_SECONDS);
        if (toastObject) {
            toastObject->SetActive(false);
        }
    }
    // After a break, texts may still be queued; they are dropped, and the cleared flag lets the
    // next ShowToast start a new routine.
    pendingToasts_.clear();
    toastsRunning_ = false;
}

// The service pointer is kept, but toasts for judged shots stop until Initialize subscribes again.
void TutorialHUDManager::HideUI() {
    Unsubscribe();
    GetGameObject()->SetActive(false);
    SetMatchHUDActive(true);
}

void TutorialHUDManager::Unsubscribe() {
    if (tutorialService_ != nullptr && shotValidatedId_ != 0) {
        tutorialService_->RemoveOnShotValidated(shotValidatedId_);
    }
    // Zero stands for no subscription, which makes a repeated call harmless.
    shotValidatedId_ = 0;
}

// The HUD manager and the canvas are switched independently, so either may be absent; without a
// model nothing happens.
void TutorialHUDManager::SetMatchHUDActive(bool active) {
    match::GameplayModel* model = Model();
    if (model == nullptr) {
        return;
    }
    if (model->hudManager) {
        model->hudManager->GetGameObject()->SetActive(active);
    }
    if (model->uiCanvas) {
        model->uiCanvas->SetActive(active);
    }
}

// Covers the component's eight public references. A new one needs a line here and a Field entry in
// the registration below.
void TutorialHUDManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(progressBar);
    map.Remap(stepText);
    map.Remap(shotsText);
    map.Remap(skipButton);
    map.Remap(nextButton);
    map.Remap(proBonusPanel);
    map.Remap(toastObject);
    map.Remap(toastText);
}

void RegisterTutorialHUDComponents() {
    // The static's initializer runs on the first call only, so repeated calls do not register the
    // type again.
    static const bool once = [] {
        engine::ComponentRegistry::Shared()
            .Register<TutorialHUDManager>("TutorialHUDManager")
            .Field("progressBar", &TutorialHUDManager::progressBar)
            .Field("stepText", &TutorialHUDManager::stepText)
            .Field("shotsText", &TutorialHUDManager::shotsText)
            .Field("skipButton", &TutorialHUDManager::skipButton)
            .Field("nextButton", &TutorialHUDManager::nextButton)
            .Field("proBonusPanel", &TutorialHUDManager::proBonusPanel)
            .Field("toastObject", &TutorialHUDManager::toastObject)
            .Field("toastText", &TutorialHUDManager::toastText);
        return true;
    }();
    (void)once;
}

} // namespace hud
