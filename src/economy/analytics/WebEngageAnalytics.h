/*
 * Holds a single WebEngageAnalytics instance, claimed in Awake and released in OnDestroy, on top
 * of the inactive analytics base.
 */
#pragma once

#include "economy/analytics/AnalyticsBase.h"

namespace economy {

// Inactive, but keeps one instance across scene loads.
class WebEngageAnalytics final : public InactiveAnalytics {
public:
    static WebEngageAnalytics* Instance() { return webengageAnaltics; }

protected:
    void Awake() override {
        if (ClaimSingleInstance(webengageAnaltics, this)) {
            Initialize();
        }
    }
    void OnDestroy() override {
        // A duplicate being destroyed must not clear the pointer to the instance that holds the
        // claim.
        if (webengageAnaltics == this) {
            webengageAnaltics = nullptr;
        }
        InactiveAnalytics::OnDestroy();
    }

private:
    static inline WebEngageAnalytics* webengageAnaltics = nullptr;
};

} // namespace economy
