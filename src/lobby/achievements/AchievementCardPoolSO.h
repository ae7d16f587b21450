#pragma once

#include "foundation/pooling/ItemPoolSO.h"
#include "foundation/pooling/TemplateFactorySO.h"
#include "lobby/achievements/AchievementCardView.h"

namespace lobby {

// Makes a card from the card template.
class AchievementCardFactorySO : public Kavo::Factory::TemplateFactorySO<AchievementCardView> {};

// The achievements page's cards, reused across openings and rebuilds.
class AchievementCardPoolSO : public Kavo::UI::Scroll::ItemPoolSO<AchievementCardView, AchievementCardFactorySO> {};

} // namespace lobby
