#pragma once

#include "engine/core/Clock.h"

#include <cstdint>

// The server clock as the client knows it: the device's UTC clock plus the offset measured at the latest
// connection.
class MorvixExtensions {
public:
    // Milliseconds by which the server clock is ahead of the device's UTC clock; 0 until the first connect.
    static inline std::int64_t offset = 0;

    static void SetOffset(std::int64_t serverNow) { offset = serverNow - engine::Clock::Current().UtcUnixMs(); }
    // Unix milliseconds on the server clock.
    static std::int64_t UTCNowWithOffset() { return engine::Clock::Current().UtcUnixMs() + offset; }
};
