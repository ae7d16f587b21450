#pragma once

#include "economy/analytics/AnalyticsSdk.h"

#include <filesystem>

namespace economy {

// Appends one compact JSON object per report, one a line, so a person can read what the game reported.
class JsonLinesAnalyticsSdk final : public AnalyticsSdk {
public:
    explicit JsonLinesAnalyticsSdk(std::filesystem::path file);
    // "analytics.jsonl" in the persistent data folder.
    static std::filesystem::path DefaultFile();
    const std::filesystem::path& File() const { return file_; }

protected:
    void Send(const pool::json::Json& report) override;

private:
    std::filesystem::path file_;
};

} // namespace economy
