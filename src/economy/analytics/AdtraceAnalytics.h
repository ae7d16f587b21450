#pragma once

#include "economy/analytics/AnalyticsBase.h"

namespace economy {

// Inactive: does nothing when created.
class AdtraceAnalytics final : public InactiveAnalytics {
public:
    static AdtraceAnalytics* Instance() { return adtraceAnalytics; }

private:
    static inline AdtraceAnalytics* adtraceAnalytics = nullptr;
};

} // namespace economy
