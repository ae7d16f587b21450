#pragma once

#include "economy/analytics/IAnalytics.h"
#include "engine/core/Component.h"

#include <string>

namespace economy {

// A sink on a scene object; it leaves the controller when its object is destroyed.
class AnalyticsBase : public engine::Behaviour, public IAnalytics {
protected:
    void OnDestroy() override;

    // The first sink of a type records itself in `instance` and is kept across scene loads; a later one destroys
    // its object and answers false.
    template <class T> bool ClaimSingleInstance(T*& instance, T* self) {
        if (instance && instance != self) {
            engine::Object::Destroy(GetGameObject());
            return false;
        }
        instance = self;
        KeepAcrossScenes();
        return true;
    }

    // The event names the inactive sinks compose.
    static std::string ProgressionEventName(ProgressionStatus status, const std::string& p1, const std::string& p2,
                                            const std::string& p3);
    static std::string ResourceEventName(ResourceFlowType flow, const std::string& itemType, const std::string& itemId);

private:
    void KeepAcrossScenes();
};

} // namespace economy

namespace economy {

// The sinks not wired to a service: they compose event names and hand them to their own custom event, which
// sends nothing, so they never register with the controller.
class InactiveAnalytics : public AnalyticsBase {
public:
    void Initialize() override {}
    void CustomEvent(const std::string&, const std::optional<AnalyticsParameters>&) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
    void SetScreenVisit(const std::string&, const std::string&) override {}
    void ProgressionEvent(ProgressionStatus status, const std::string& progression01, const std::string& progression02,
                          const std::string& progression03, int) override {
        CustomEvent(ProgressionEventName(status, progression01, progression02, progression03), std::nullopt);
    }
    void DesignEvent(const std::string& eventName, float) override { CustomEvent(eventName, std::nullopt); }
    void ResourceEvent(ResourceFlowType flowType, const std::string&, float, const std::string& itemType,
                       const std::string& itemId) override {
        CustomEvent(ResourceEventName(flowType, itemType, itemId), std::nullopt);
    }
};

} // namespace economy
