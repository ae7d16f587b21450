/*
 * Writes each report as one line at the end of a file, opening and closing the file every time.
 */
#include "economy/analytics/JsonLinesAnalyticsSdk.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <fstream>

namespace economy {

JsonLinesAnalyticsSdk::JsonLinesAnalyticsSdk(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path JsonLinesAnalyticsSdk::DefaultFile() {
    return engine::Paths::PersistentDataPath() / "analytics.jsonl";
}

void JsonLinesAnalyticsSdk::Send(const pool::json::Json& report) {
    // Binary mode keeps the line end a bare '\n' on Windows too.
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << pool::json::Dump(report) << '\n';
    // Flushing first lets the check below catch write errors as well as a failed open.
    out.flush();
    if (!out) {
        engine::Log::Error("[Analytics] Cannot write " + file_.string());
    }
}

} // namespace economy
