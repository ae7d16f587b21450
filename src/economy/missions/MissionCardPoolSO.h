#pragma once

#include "economy/missions/MissionCardView.h"
#include "foundation/pooling/ItemPoolSO.h"
#include "foundation/pooling/TemplateFactorySO.h"

namespace economy {

// Makes a card from the card template.
class MissionCardFactorySO : public Kavo::Factory::TemplateFactorySO<MissionCardView> {};

// The missions page's cards, reused across openings and refreshes.
class MissionCardPoolSO : public Kavo::UI::Scroll::ItemPoolSO<MissionCardView, MissionCardFactorySO> {};

} // namespace economy
