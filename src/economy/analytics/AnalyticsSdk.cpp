/*
 * Turns each kind of analytics report into one JSON object with a "kind" field and hands it to
 * Send. Current gives the sdk shared by the process and builds a JsonLinesAnalyticsSdk on first
 * use, unless SetCurrent has put another in place before.
 */
#include "economy/analytics/AnalyticsSdk.h"

#include "economy/analytics/JsonLinesAnalyticsSdk.h"

namespace economy {

namespace {

std::shared_ptr<AnalyticsSdk>& Slot() {
    static std::shared_ptr<AnalyticsSdk> sdk;
    return sdk;
}

} // namespace

void AnalyticsSdk::Start() {
    Send({{"kind", "start"}});
}

void AnalyticsSdk::DesignEvent(const std::string& eventName, std::optional<float> value) {
    pool::json::Json report{{"kind", "design"}, {"name", eventName}};
    // Without a value the key is left out, so a reader can tell a missing value from a 0.
    if (value) {
        report["value"] = pool::json::ToJson(*value);
    }
    Send(report);
}

void AnalyticsSdk::ProgressionEvent(const std::string& status, const std::vector<std::string>& parts,
                                    std::optional<int> score) {
    pool::json::Json report{{"kind", "progression"}, {"status", status}, {"parts", parts}};
    if (score) {
        report["score"] = *score;
    }
    Send(report);
}

void AnalyticsSdk::ResourceEvent(const std::string& flow, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId) {
    Send({{"kind", "resource"},
          {"flow", flow},
          {"currency", currency},
          {"amount", pool::json::ToJson(amount)},
          {"itemType", itemType},
          {"itemId", itemId}});
}

void AnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
    Send({{"kind", "userProperty"}, {"name", name}, {"value", value}});
}

// The slot owns the sdk, so fetch the reference again after a SetCurrent instead of keeping it.
AnalyticsSdk& AnalyticsSdk::Current() {
    auto& sdk = Slot();
    if (!sdk) {
        sdk = std::make_shared<JsonLinesAnalyticsSdk>(JsonLinesAnalyticsSdk::DefaultFile());
    }
    return *sdk;
}

// Passing null empties the slot, and the next Current builds the default again.
void AnalyticsSdk::SetCurrent(std::shared_ptr<AnalyticsSdk> sdk) {
    Slot() = std::move(sdk);
}

} // namespace economy
