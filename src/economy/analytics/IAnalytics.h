/*
 * Defines the calls that an analytics service has to answer, so that the controller can drive
 * different services alike.
 */
#pragma once

#include "economy/analytics/ProgressionStatus.h"
#include "economy/analytics/ResourceFlowType.h"

#include <any>
#include <map>
#include <optional>
#include <string>

namespace economy {

using AnalyticsParameters = std::map<std::string, std::any>;

// One analytics service as the controller drives it.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void Initialize() = 0;
    // No parameters and an empty map are distinct inputs. The map's values are std::any, so a
    // reader must know the stored type to cast it back.
    virtual void CustomEvent(const std::string& eventName, const std::optional<AnalyticsParameters>& parameters) = 0;
    virtual void SetUserProperty(const std::string& propertyName, const std::string& propertyValue) = 0;
    virtual void SetScreenVisit(const std::string& screenName, const std::string& screenClass) = 0;
    // The active sink leaves out empty trailing names and a score of zero or less.
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                  const std::string& progression02, const std::string& progression03, int score) = 0;
    virtual void DesignEvent(const std::string& eventName, float eventValue) = 0;
    virtual void ResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                               const std::string& itemType, const std::string& itemId) = 0;
};

} // namespace economy
