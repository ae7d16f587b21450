/*
 * Checks that lines written through base::Log and engine::Log reach a LogCapture with their level,
 * also from two threads at once, and that ConsoleText turns colour and bold tags into terminal
 * escape codes or strips them. The capture is created before the first line is logged, so that it
 * sees them all.
 */
#include "engine/core/Log.h"

#include "base/Log.h"

#include <gtest/gtest.h>

#include <thread>

using engine::LogCapture;
using engine::LogLevel;

// The engine's log is the base log's sink: the simulation's lines reach the engine's sinks with their level.
TEST(LogTest, LinesOfTheBaseLogArriveWithTheirLevel) {
    LogCapture capture;
    base::Log::Info("[BOT] sn:3 thinking");
    base::Log::Warning("[BOT] Be careful");
    base::Log::Error("aim profiles: broken");
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "[BOT] sn:3 thinking");
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].level, LogLevel::Error);
}

TEST(LogTest, LinesFromAnotherThreadAreKept) {
    LogCapture capture;
    std::thread worker([] {
        for (int i = 0; i < 100; ++i) {
            base::Log::Info("worker");
            engine::Log::Info("engine worker");
        }
    });
    for (int i = 0; i < 100; ++i) {
        engine::Log::Warning("main");
    }
    // The join has to come before the counts, or the worker could still be adding lines. Its loop
    // writes two Info lines per pass, 2 x 100 = 200.
    worker.join();
    EXPECT_EQ(capture.Texts(LogLevel::Info).size(), 200u);
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 100u);
}

TEST(LogConsoleTest, ColourTagsBecomeTerminalColoursOrAreLeftOut) {
    struct Case {
        std::string line, plain, coloured;
    };
    const std::string reset = "\x1b[0m";
    // At a tag change the text gets a reset followed by the styles still open, because a terminal
    // reset clears bold and colour together. In the third case closing the bold tag writes a reset
    // and then the colour 61;220;132 again, which is #3DDC84 in decimal. A line with recognised
    // tags ends in one more reset.
    const Case cases[] = {
        {"<color=yellow> {\"shot\":1} </color>", " {\"shot\":1} ",
         reset + "\x1b[38;2;255;255;0m {\"shot\":1} " + reset + reset},
        {"<color=red>Hard Sync Required</color>", "Hard Sync Required",
         reset + "\x1b[38;2;255;0;0mHard Sync Required" + reset + reset},
        {"a <color=#3DDC84>b <b>c</b></color> d", "a b c d",
         "a " + reset + "\x1b[38;2;61;220;132mb " + reset + "\x1b[1m\x1b[38;2;61;220;132mc" + reset +
             "\x1b[38;2;61;220;132m" + reset + " d" + reset},
        // Nested colours return to the outer one.
        {"<color=green>x<color=red>y</color>z</color>", "xyz",
         reset + "\x1b[38;2;0;128;0mx" + reset + "\x1b[38;2;255;0;0my" + reset + "\x1b[38;2;0;128;0mz" + reset +
             reset},
        // Not colour tags: kept as they are.
        {"a < b > c", "a < b > c", "a < b > c"},
        {"<size=2em>big</size> <color=nosuch>x</color>", "<size=2em>big</size> <color=nosuch>x", ""},
        {"plain line", "plain line", "plain line"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Log::ConsoleText(c.line, false), c.plain) << c.line;
        // An empty coloured text marks a case that is checked in plain form alone.
        if (!c.coloured.empty()) {
            EXPECT_EQ(engine::Log::ConsoleText(c.line, true), c.coloured) << c.line;
        }
    }
}
