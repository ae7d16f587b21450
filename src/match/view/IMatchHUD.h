#pragma once

#include "sim/state/InterfaceObjects.h"

#include <functional>
#include <optional>

namespace engine {
class GameObject;
}

namespace Zolt::UI::Controller {
class IUserInterface;
}

namespace hud {
class HUDManager;
class ITutorialService;
} // namespace hud

namespace match {

class GameplayModel;

// What the match scene asks of its HUD, which stands above the match: the HUD fills it when it registers
// (hud::RegisterMatchHUD, before the scene is registered), so the match builds and drives its HUD without
// including it. Unfilled, the scene has no HUD.
class IMatchHUD {
public:
    virtual ~IMatchHUD() = default;

    // The component types the HUD's templates name.
    virtual void RegisterComponents() = 0;
    // The HUD on the match canvas, its parts assigned into the model.
    virtual void Build(GameplayModel& model, engine::GameObject* canvas, engine::GameObject* hudObject) = 0;
    // The tutorial HUD on a template object made for it, when the content has none.
    virtual void AddTutorialHUD(engine::GameObject& tutorialTemplate) = 0;
    // The aiming aid's tutorial hint maker.
    virtual void InstallTutorialTrajectoryHint() = 0;
    // The copy of the tutorial HUD template, tied to the tutorial with its finger hints.
    virtual void AttachTutorialHUD(engine::GameObject& copy, hud::ITutorialService& service,
                                   GameplayModel* model) = 0;

    virtual void Initialize(hud::HUDManager& hud) = 0;
    virtual void UpdateBallInUI(hud::HUDManager& hud, int ballId) = 0;
    // The HUD's own leave, once it was set up for a match; false when it was not and the caller leaves.
    virtual bool Leave(hud::HUDManager& hud) = 0;
    virtual void RefreshObjectives(GameplayModel& model, const GameSockets::MatchRoot& root,
                                   std::optional<int> localPlayerIndex) = 0;

    // Shows and fills the tutorial's completion page; false when `page` is not that page. `onResult` hears true
    // for the advanced tutorial, false for every other way on.
    virtual bool ShowTutorialCompletion(Zolt::UI::Controller::IUserInterface* page, hud::ITutorialService& service,
                                        bool advanced, std::function<void(bool advancedTutorial)> onResult) = 0;

    // The HUD the registration gave; null before.
    static IMatchHUD* Filled();
    static void Fill(IMatchHUD* hud);
};

} // namespace match
