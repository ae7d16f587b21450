#pragma once

#include <cstdint>

namespace engine {

// The source of real time: a monotonic reading and the UTC wall clock. Tests install a ManualClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t MonotonicNs() const = 0;
    virtual int64_t UtcUnixMs() const = 0;

    // The clock in use (the system clock unless one was installed).
    static const Clock& Current();
    // Installs `clock` (not owned); nullptr restores the system clock.
    static void SetCurrent(const Clock* clock);
};

class SystemClock final : public Clock {
public:
    int64_t MonotonicNs() const override;
    int64_t UtcUnixMs() const override;
};

// Moves only when told; the wall clock moves with it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t utcUnixMs = 1700000000000) : utcStartMs_(utcUnixMs) {}
    int64_t MonotonicNs() const override { return ns_; }
    int64_t UtcUnixMs() const override { return utcStartMs_ + ns_ / 1000000; }

    void AdvanceNs(int64_t ns) { ns_ += ns; }
    void Advance(double seconds) { AdvanceNs(static_cast<int64_t>(seconds * 1e9 + (seconds >= 0 ? 0.5 : -0.5))); }
    void SetUtcUnixMs(int64_t ms) { utcStartMs_ = ms - ns_ / 1000000; }

private:
    int64_t ns_ = 0;
    int64_t utcStartMs_;
};

// Installs a clock for a scope.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock) : previous_(&Clock::Current()) { Clock::SetCurrent(&clock); }
    ~ScopedClock() { Clock::SetCurrent(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* previous_;
};

} // namespace engine
