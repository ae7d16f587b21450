#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class Button;
class ParticleSystem;
class Text;
class Transform;
} // namespace engine

namespace lobby {

class AchievementCardPoolSO;

// The achievements page's widgets, as its template places them.
class AchievementsView : public engine::Behaviour {
public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Transform> achievementsContent;
    engine::Ref<engine::Text> achievementsSummaryText;
    engine::Ref<engine::ParticleSystem> coinParticle;
    engine::Ref<engine::ParticleSystem> cashParticle;
    std::shared_ptr<AchievementCardPoolSO> achievementCardPool;
};

} // namespace lobby
