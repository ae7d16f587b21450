/*
 * Gives analytics adapters their shared parts: leaving the controller on destruction, surviving
 * scene changes, and building colon-separated event names.
 */
#include "economy/analytics/AnalyticsBase.h"

#include "economy/analytics/AnalyticsController.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"

namespace economy {

void AnalyticsBase::OnDestroy() {
    AnalyticsController::UnSubscribeAnalytics(this);
}

void AnalyticsBase::KeepAcrossScenes() {
    engine::GameObject::DontDestroyOnLoad(GetGameObject());
}

std::string AnalyticsBase::ProgressionEventName(ProgressionStatus status, const std::string& p1, const std::string& p2,
                                                const std::string& p3) {
    std::string name = engine::Format("progression:{0}:{1}", ToString(status), p1);
    // Empty parts are left out together with their colon, so world1 with an empty p2 and level3 as
    // p3 ends in world1:level3, the same as if level3 had been p2.
    if (!p2.empty()) {
        name += ":" + p2;
    }
    if (!p3.empty()) {
        name += ":" + p3;
    }
    return name;
}

std::string AnalyticsBase::ResourceEventName(ResourceFlowType flow, const std::string& itemType,
                                             const std::string& itemId) {
    // Unlike the progression name, all parts are written even when empty, so the item id keeps its
    // position.
    return engine::Format("resource:{0}:{1}:{2}", ToString(flow), itemType, itemId);
}

} // namespace economy
