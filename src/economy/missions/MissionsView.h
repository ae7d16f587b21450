/*
 * Holds the links through which MissionsDialog reaches its widgets, with matching daily and weekly
 * sets beside the claim effects and the card pool. It adds no methods, and the widget types are
 * only forward declared, so code using them must include their headers.
 */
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

namespace economy {

class MissionCardPoolSO;

// The missions page's widgets, as its template places them.
class MissionsView : public engine::Behaviour {
public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Transform> dailyContent;
    engine::Ref<engine::Text> dailyCountdownText;
    engine::Ref<engine::Text> dailySummaryText;
    engine::Ref<engine::Transform> weeklyContent;
    engine::Ref<engine::Text> weeklyCountdownText;
    engine::Ref<engine::Text> weeklySummaryText;
    engine::Ref<engine::ParticleSystem> coinParticle;
    engine::Ref<engine::ParticleSystem> cashParticle;
    engine::Ref<engine::Text> xpPopupText;
    std::shared_ptr<MissionCardPoolSO> missionCardPool;
};

} // namespace economy
