#pragma once

#include "json/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace economy {

// The analytics service's SDK as the active sink calls it. Each call becomes one report object; where it goes is
// the side's choice (a file of JSON lines on the desktop, memory in tests).
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    void Start();
    void DesignEvent(const std::string& eventName, std::optional<float> value);
    // status is "start", "complete" or "fail"; parts holds one to three progression names.
    void ProgressionEvent(const std::string& status, const std::vector<std::string>& parts, std::optional<int> score);
    // flow is "source" or "sink".
    void ResourceEvent(const std::string& flow, const std::string& currency, float amount, const std::string& itemType,
                       const std::string& itemId);
    void SetUserProperty(const std::string& name, const std::string& value);

    // The SDK the active sink uses; made on first use as the JSON-lines file in the data folder.
    static AnalyticsSdk& Current();
    static void SetCurrent(std::shared_ptr<AnalyticsSdk> sdk);

protected:
    virtual void Send(const pool::json::Json& report) = 0;
};

} // namespace economy
