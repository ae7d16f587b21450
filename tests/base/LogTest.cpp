/*
 * Sends lines through the log's shared sink and checks who receives them: the current sink, one
 * installed while another is running, or standard error when there is none. Each test that swaps
 * the sink keeps the one it found and puts it back at the end. The last test covers the shortening
 * of long text for a log line.
 */
#include "base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps its own copy of the text, since a sink is handed only a view.
struct Line {
    std::string text;
    base::LogLevel level;
    bool operator==(const Line&) const = default;
};

TEST(BaseLog, ASinkSeesLinesWithTheirLevelAndSetSinkGivesBackThePreviousOne) {
    std::vector<Line> first, second;
    base::Log::Sink before = base::Log::SetSink([&](std::string_view t, base::LogLevel l) { first.push_back({std::string(t), l}); });
    base::Log::Info("one");
    base::Log::Sink mine = base::Log::SetSink([&](std::string_view t, base::LogLevel l) { second.push_back({std::string(t), l}); });
    base::Log::Warning("two");
    base::Log::Write("three", base::LogLevel::Error);
    ASSERT_TRUE(mine);
    mine("four", base::LogLevel::Info); // the sink given back is the first one
    // Must happen before the vectors go out of scope, because both sinks write to them by
    // reference.
    base::Log::SetSink(before);
    EXPECT_EQ(first, (std::vector<Line>{{"one", base::LogLevel::Info}, {"four", base::LogLevel::Info}}));
    EXPECT_EQ(second, (std::vector<Line>{{"two", base::LogLevel::Warning}, {"three", base::LogLevel::Error}}));
}

TEST(BaseLog, ASinkMayLogAndSwapTheSinkWhileItRuns) {
    std::vector<std::string> lines;
    base::Log::Sink outer;
    // The sink logs and replaces itself from inside its own call, so the log must not hold a plain
    // lock while it calls a sink, or this would deadlock. The nested line already goes to the new
    // sink.
    outer = base::Log::SetSink([&](std::string_view t, base::LogLevel) {
        lines.emplace_back(t);
        if (t == "first") {
            base::Log::SetSink([&](std::string_view u, base::LogLevel) { lines.push_back("inner " + std::string(u)); });
            base::Log::Info("second");
        }
    });
    base::Log::Info("first");
    base::Log::Info("third");
    base::Log::SetSink(outer);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "inner second", "inner third"}));
}

TEST(BaseLog, WithoutASinkLinesGoToStandardError) {
    base::Log::Sink before = base::Log::SetSink(nullptr);
    testing::internal::CaptureStderr();
    base::Log::Warning("on stderr");
    // The line break is added by the log, and the level is not printed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "on stderr\n");
    base::Log::SetSink(before);
}

} // namespace

namespace {

TEST(BaseLog, AnExcerptKeepsShortTextAndCutsLongTextOnACharacterBoundary) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string excerpt;
    };
    // The limit counts bytes and is inclusive, so 5 bytes fit in 5. In the third case a limit of 3
    // falls inside the letter at bytes 2 and 3, so the cut moves back to 2. The number in brackets
    // is the size of the full text.
    const Case cases[] = {
        {"short", 5, "short"},
        {"abcdef", 4, "abcd... (6 bytes)"},
        {"ab\xD8\xB3\xD8\xA7", 3, "ab... (6 bytes)"}, // "س" is not split
        {"ab\xD8\xB3\xD8\xA7", 4, "ab\xD8\xB3... (6 bytes)"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::Log::Excerpt(c.text, c.limit), c.excerpt) << c.text;
    }
    // 50 << 20 is 52428800, eight digits, so the ending takes 5 + 8 + 7 = 20 bytes beyond the
    // default limit.
    EXPECT_EQ(base::Log::Excerpt(std::string(50 << 20, 'x')).size(), base::Log::kExcerptBytes + 20);
}

} // namespace
