/*
 * Checks the SDK that writes analytics to a file against the one that keeps them in memory: the
 * same calls go through both, and the file must parse back to the same JSON. A file that cannot be
 * written must end in the log, not in an exception.
 */
#include "economy/analytics/JsonLinesAnalyticsSdk.h"

#include "economy/analytics/AnalyticsController.h"
#include "tests/economy/analytics/AnalyticsTestEnv.h"

#include <fstream>

namespace economy::testing {
namespace {

// The file as a person or a script reads it: one JSON object per line.
std::vector<pool::json::Json> ReadLines(const std::filesystem::path& file) {
    std::vector<pool::json::Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto parsed = pool::json::ParseJson(line);
        // A broken line fails the test but is skipped, so the lines after it are still read and
        // compared.
        EXPECT_TRUE(parsed.Ok()) << line;
        if (parsed.Ok()) {
            out.push_back(parsed.Value());
        }
    }
    return out;
}

using JsonLinesAnalyticsSdkTest = AnalyticsTest;

TEST_F(JsonLinesAnalyticsSdkTest, TheFileHoldsWhatTheSdkWasToldOneLineEachAcrossRestarts) {
    auto play = [] {
        AnalyticsController::Match(ProgressionStatus::Start, "Bot", "TABLE_A", "");
        AnalyticsController::MatchEntryFee("TABLE_A", "COIN", 100);
        // The quotes and the line break must be escaped in the file, or this record would spread
        // over two lines.
        AnalyticsController::ItemEquipped("Cue", "سرخ \"ویژه\"\n");
        AnalyticsController::SetUserProperty("level", "7");
    };
    play();
    const auto expected = Reports();

    const auto file = JsonLinesAnalyticsSdk::DefaultFile();
    EXPECT_EQ(file.parent_path(), data.Path());
    // Each pass puts a new SDK on the same file, as a restart does. The second must append:
    // overwriting would leave one copy of the expected reports, not two.
    for (int launch = 0; launch < 2; ++launch) {
        AnalyticsSdk::SetCurrent(std::make_shared<JsonLinesAnalyticsSdk>(file));
        play();
    }
    std::vector<pool::json::Json> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(ReadLines(file), twice);
}

TEST_F(JsonLinesAnalyticsSdkTest, AnUnwritableFileIsLoggedAndTheGameGoesOn) {
    const auto file = data.Path() / "missing-folder" / "analytics.jsonl";
    AnalyticsSdk::SetCurrent(std::make_shared<JsonLinesAnalyticsSdk>(file));
    EXPECT_NO_THROW(AnalyticsController::ShopEnter());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Analytics] Cannot write "));
}

} // namespace
} // namespace economy::testing
