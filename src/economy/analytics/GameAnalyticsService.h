/*
 * Declares the analytics service that forwards events to the SDK and keeps itself reachable
 * through one static pointer. Awake sets that pointer and OnDestroy clears it, while the other
 * overrides are the calls the controller makes.
 */
#pragma once

#include "economy/analytics/AnalyticsBase.h"

namespace economy {

// The active sink: the one that registers with the controller, bound to the analytics SDK.
class GameAnalyticsService final : public AnalyticsBase {
public:
    // Null before an instance has claimed the slot and again after that instance is destroyed, so
    // callers must check it.
    static GameAnalyticsService* Instance() { return gameAnalyticsService; }

    void Initialize() override;
    void CustomEvent(const std::string& eventName, const std::optional<AnalyticsParameters>& parameters) override;
    void SetUserProperty(const std::string& propertyName, const std::string& propertyValue) override;
    void SetScreenVisit(const std::string& screenName, const std::string& screenClass) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& progression01, const std::string& progression02,
                          const std::string& progression03, int score) override;
    void DesignEvent(const std::string& eventName, float eventValue) override;
    void ResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                       const std::string& itemType, const std::string& itemId) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Does not own the object; inline lets the header define it without duplicate symbols.
    static inline GameAnalyticsService* gameAnalyticsService = nullptr;
};

} // namespace economy
