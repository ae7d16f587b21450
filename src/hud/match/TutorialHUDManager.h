#pragma once

#include "engine/core/Component.h"

namespace hud {

class ITutorialService;

// The tutorial's HUD (a copy of the scene model's template). This build has no tutorial panels: binding is logged.
class TutorialHUDManager final : public engine::Cloneable<TutorialHUDManager, engine::Behaviour> {
public:
    void Initialize(ITutorialService& service);
    ITutorialService* Service() const { return service_; }

private:
    ITutorialService* service_ = nullptr;
};

} // namespace hud
