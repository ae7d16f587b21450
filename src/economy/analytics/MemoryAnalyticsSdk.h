#pragma once

#include "economy/analytics/AnalyticsSdk.h"

#include <vector>

namespace economy {

// Keeps the reports in order, for tests.
class MemoryAnalyticsSdk final : public AnalyticsSdk {
public:
    const std::vector<pool::json::Json>& Reports() const { return reports_; }
    void Clear() { reports_.clear(); }

protected:
    void Send(const pool::json::Json& report) override { reports_.push_back(report); }

private:
    std::vector<pool::json::Json> reports_;
};

} // namespace economy
