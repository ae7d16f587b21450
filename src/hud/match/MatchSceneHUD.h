#pragma once

#include "match/view/IMatchHUD.h"

namespace hud {

// The match scene's HUD: the layout, the match HUD and objectives panel, the tutorial HUD with its hints and its
// completion page.
class MatchSceneHUD final : public match::IMatchHUD {
public:
    void RegisterComponents() override;
    void Build(match::GameplayModel& model, engine::GameObject* canvas, engine::GameObject* hudObject) override;
    void AddTutorialHUD(engine::GameObject& tutorialTemplate) override;
    void InstallTutorialTrajectoryHint() override;
    void AttachTutorialHUD(engine::GameObject& copy, ITutorialService& service, match::GameplayModel* model) override;
    void Initialize(HUDManager& hud) override;
    void UpdateBallInUI(HUDManager& hud, int ballId) override;
    bool Leave(HUDManager& hud) override;
    void RefreshObjectives(match::GameplayModel& model, const GameSockets::MatchRoot& root,
                           std::optional<int> localPlayerIndex) override;
    bool ShowTutorialCompletion(Zolt::UI::Controller::IUserInterface* page, ITutorialService& service, bool advanced,
                                std::function<void(bool advancedTutorial)> onResult) override;
};

// Gives the match scene this HUD; before the scene is registered.
void RegisterMatchHUD();

} // namespace hud
