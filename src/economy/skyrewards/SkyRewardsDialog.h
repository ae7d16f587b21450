#pragma once

#include "foundation/ui/UserInterface.h"

namespace economy {

// The rewards inbox page; its logic is the RewardManager on it.
class SkyRewardsDialog : public engine::Cloneable<SkyRewardsDialog, Zolt::UI::Controller::UserInterface> {};

// Makes the page's components known to templates (once).
void RegisterSkyRewardsComponents();

} // namespace economy
