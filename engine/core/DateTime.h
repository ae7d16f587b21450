#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A UTC instant counted in 100-ns ticks since 0001-01-01, the form stored preferences keep time stamps in.
struct DateTime {
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t UnixEpochTicks = 621355968000000000;

    int64_t ticks = 0;

    static DateTime UtcNow();
    static constexpr DateTime FromUnixMs(int64_t ms) { return {ms * TicksPerMillisecond + UnixEpochTicks}; }
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    // ISO 8601 round-trip text; an offset other than Z is converted to UTC, a text without one is taken as UTC.
    static std::optional<DateTime> Parse(std::string_view text);

    constexpr int64_t UnixMs() const { return (ticks - UnixEpochTicks) / TicksPerMillisecond; }
    // "2024-03-05T07:08:09.1234567Z"
    std::string ToRoundTrip() const;
    // "2024-03-05"
    std::string ToDateString() const;
    int Year() const;
    int Month() const;
    int Day() const;

    constexpr auto operator<=>(const DateTime&) const = default;
};

// Elapsed real time from the engine's Clock.
class Stopwatch {
public:
    static Stopwatch StartNew() {
        Stopwatch s;
        s.Start();
        return s;
    }
    void Start();
    void Stop();
    void Reset();
    void Restart();
    bool IsRunning() const { return running_; }
    int64_t ElapsedMilliseconds() const { return ElapsedNs() / 1000000; }
    double ElapsedSeconds() const { return static_cast<double>(ElapsedNs()) * 1e-9; }
    int64_t ElapsedNs() const;

private:
    bool running_ = false;
    int64_t startNs_ = 0;
    int64_t accumulatedNs_ = 0;
};

} // namespace engine
