#pragma once

#include "engine/core/Component.h"
#include "hud/tutorial/ITutorialService.h"

namespace hud {

// The tutorial's HUD (a copy of the scene model's template). This build has no tutorial panels: binding is logged.
class TutorialHUDManager final : public engine::Cloneable<TutorialHUDManager, engine::Behaviour>, public ITutorialHUD {
public:
    void Initialize(ITutorialService& service);
    // Hides the HUD's object.
    void HideUI() override;
    ITutorialService* Service() const { return service_; }

private:
    ITutorialService* service_ = nullptr;
};

} // namespace hud
