/*
 * Carries the match scene's HUD calls to the code that does the work: layout building, the match
 * HUD, the objectives panel and the tutorial HUD. The class keeps no state, so calls act on the
 * objects passed in. For a tutorial, the template is first given its component, a copy of it is
 * then attached to the service, and the completion popup later finds that HUD again through the
 * service. RegisterMatchHUD hands one shared instance to the match side.
 */
#include "hud/match/MatchSceneHUD.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "foundation/ui/UIController.h"
#include "hud/match/HUDManager.h"
#include "hud/match/MatchHUDLayout.h"
#include "hud/match/MatchObjectivesHUDView.h"
#include "hud/match/TutorialHUDManager.h"
#include "hud/tutorialcompletion/TutorialCompletionPopup.h"
#include "hud/tutorialhints/FingerHintCoordinator.h"
#include "hud/tutorialhints/FingerHintsView.h"
#include "hud/tutorialhints/TutorialTrajectoryHintController.h"
#include "match/tutorial/ITutorialService.h"
#include "match/view/GameplayModel.h"

namespace hud {

namespace {
// The completion popup after the pro shots.
const char* kAdvancedCompletionTitle = "ضربههای پیشرفته تموم شد! 🎱🏆";
const char* kAdvancedCompletionSubtitle = "همه ضربههای آموزشی";
} // namespace

void MatchSceneHUD::RegisterComponents() {
    RegisterTutorialHUDComponents();
    RegisterTutorialCompletionComponents(); // the completion popup is opened by name from the match
}

void MatchSceneHUD::Build(match::GameplayModel& model, engine::GameObject* canvas, engine::GameObject* hudObject) {
    BuildMatchHUD(model, canvas, hudObject);
}

void MatchSceneHUD::AddTutorialHUD(engine::GameObject& tutorialTemplate) {
    tutorialTemplate.AddComponent<TutorialHUDManager>();
}

void MatchSceneHUD::InstallTutorialTrajectoryHint() { hud::InstallTutorialTrajectoryHint(); }

// The service learns of the HUD before the HUD subscribes to it, and the finger hints are created
// last, on the HUD's own object. A copy without a TutorialHUDManager leaves the service untouched.
void MatchSceneHUD::AttachTutorialHUD(engine::GameObject& copy, ITutorialService& service,
                                      match::GameplayModel* model) {
    if (auto* hud = copy.GetComponentInChildren<TutorialHUDManager>(true)) {
        service.SetHUD(hud);
        hud->Initialize(service);
        CreateFingerHints(hud->GetGameObject())->Initialize(&service, model);
    }
}

void MatchSceneHUD::Initialize(HUDManager& hud) { hud.Initialize(); }

void MatchSceneHUD::UpdateBallInUI(HUDManager& hud, int ballId) { hud.UpdateBallInUI(ballId); }

// A HUD that was never initialized is left alone, and false tells the caller that nothing was
// done.
bool MatchSceneHUD::Leave(HUDManager& hud) {
    if (hud.Initializations() == 0) {
        return false;
    }
    hud.Leave();
    return true;
}

void MatchSceneHUD::RefreshObjectives(match::GameplayModel& model, const GameSockets::MatchRoot& root,
                                      std::optional<int> localPlayerIndex) {
    if (model.matchObjectivesHUDView) {
        model.matchObjectivesHUDView->Refresh(root, localPlayerIndex);
    }
}

bool MatchSceneHUD::ShowTutorialCompletion(Zolt::UI::Controller::IUserInterface* page, ITutorialService& service,
                                           bool advanced, std::function<void(bool advancedTutorial)> onResult) {
    using Zolt::UI::Controller::UIController;
    auto* popup = dynamic_cast<TutorialCompletionPopup*>(page);
    // A null page or one of another type ends here: nothing is shown and onResult is dropped
    // uncalled.
    if (popup == nullptr) {
        return false;
    }
    auto onPopupResult = [onResult = std::move(onResult)](TutorialCompletionResult result) {
        // Results other than AdvancedTutorial reach the caller as false.
        onResult(result == TutorialCompletionResult::AdvancedTutorial);
    };
    // Shown before it is configured: its medal reveal runs on the shown page.
    UIController::ShowDialog(popup, Zolt::UI::Controller::UIShowType::OVER_CURRENT);
    // The tutorial HUD's canvas sorts above the stack's first pages: the popup goes over it, so that the HUD's
    // Skip and Next are neither drawn nor pressed over it.
    if (auto* tutorialHud = dynamic_cast<TutorialHUDManager*>(service.HUD())) {
        const engine::Canvas* below = tutorialHud->GetGameObject()->GetComponentInParent<engine::Canvas>(true);
        engine::Canvas* canvas = popup->GetCanvas();
        // Equal orders count as too low as well: with the HUD at 10, a popup at 10 or 3 moves to
        // 11, while one at 12 stays.
        if (below != nullptr && canvas != nullptr && canvas->sortingOrder <= below->sortingOrder) {
            canvas->sortingOrder = below->sortingOrder + 1;
        }
    }
    if (advanced) {
        popup->Configure(service.GetShotResults(), {}, service.GetProShotResults(), true, std::move(onPopupResult),
                         kAdvancedCompletionTitle, kAdvancedCompletionSubtitle);
    } else {
        popup->Configure(service.GetShotResults(), service.GetAdvancedShotNames(), {},
                         service.IsAdvancedTutorialCompleted(), std::move(onPopupResult));
    }
    return true;
}

void RegisterMatchHUD() {
    // Built on the first call and kept until the program ends, so the pointer given to Fill stays
    // valid.
    static MatchSceneHUD hud;
    match::IMatchHUD::Fill(&hud);
}

} // namespace hud
