/*
 * Checks frame time, calendar time and the stopwatch against a hand-driven clock, so the expected
 * values are exact. Each test that needs a clock installs a ManualClock through a ScopedClock
 * first and then moves it with Advance. Time is static, so its test resets it at both ends to
 * leave no scale or frame count behind.
 */
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(TimeTest, ScaledAndUnscaledClocksFollowTheScale) {
    ManualClock clock;
    ScopedClock use(clock);
    Time::Reset();
    Time::BeginFrame(100000000); // 0.1 s
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(100000000);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    // Scaled time sums each frame at the scale it ran with: 100 ms at 1 plus 100 ms at 0.5 gives
    // 150 ms, against 200 ms unscaled.
    EXPECT_EQ(Time::GameTimeNs(), 150000000);
    EXPECT_EQ(Time::UnscaledTimeNs(), 200000000);
    Time::SetTimeScale(0.0f);
    Time::BeginFrame(100000000);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::GameTimeNs(), 150000000);
    Time::SetTimeScale(-3.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // Real time follows the installed clock, not the deltas given to BeginFrame, so it reads 1.5 s
    // and not 0.3 s.
    clock.Advance(1.5);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 1.5);
    Time::SetTimeScale(1.0f);
    Time::Reset();
}

TEST(DateTimeTest, TicksMatchTheStoredForm) {
    EXPECT_EQ(DateTime::FromUnixMs(0).ticks, 621355968000000000);
    EXPECT_EQ(DateTime::FromUnixMs(1700000000123).ticks, 1700000000123LL * 10000 + 621355968000000000);
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).ticks, 621355968000000000);
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).ticks, 0);
    EXPECT_EQ(DateTime::FromUnixMs(1700000000123).UnixMs(), 1700000000123);
}

TEST(DateTimeTest, RoundTripTextAndDate) {
    DateTime t = DateTime::FromParts(2024, 2, 29, 23, 59, 58, 250);
    t.ticks += 1234; // sub-millisecond ticks survive the round trip
    // 250 ms is 2500000 ticks, and 1234 more give the seven digits 2501234.
    EXPECT_EQ(t.ToRoundTrip(), "2024-02-29T23:59:58.2501234Z");
    EXPECT_EQ(t.ToDateString(), "2024-02-29");
    EXPECT_EQ(DateTime::Parse(t.ToRoundTrip()), t);
    EXPECT_EQ(DateTime::Parse("2024-03-01T01:30:00+02:00")->ToRoundTrip(), "2024-02-29T23:30:00.0000000Z");
    EXPECT_EQ(DateTime::Parse("2024-03-01")->ToRoundTrip(), "2024-03-01T00:00:00.0000000Z");
    EXPECT_EQ(DateTime::Parse("2024-03-01T10:00:00.5Z")->ToRoundTrip(), "2024-03-01T10:00:00.5000000Z");
    EXPECT_FALSE(DateTime::Parse("2023-02-29"));
    EXPECT_FALSE(DateTime::Parse("yesterday"));
    EXPECT_FALSE(DateTime::Parse("2024-03-01T10:00:00Zjunk"));
}

TEST(DateTimeTest, UtcNowAndStopwatchUseTheInstalledClock) {
    ManualClock clock(1700000000000);
    ScopedClock use(clock);
    Stopwatch sw = Stopwatch::StartNew();
    clock.Advance(0.25);
    EXPECT_EQ(sw.ElapsedMilliseconds(), 250);
    sw.Stop();
    clock.Advance(1.0);
    EXPECT_EQ(sw.ElapsedMilliseconds(), 250);
    // The clock moved 250 ms and then 1000 ms; stopping the stopwatch does not hold it back.
    EXPECT_EQ(DateTime::UtcNow().UnixMs(), 1700000001250);
}
