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
    worker.join();
    EXPECT_EQ(capture.Texts(LogLevel::Info).size(), 200u);
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 100u);
}
