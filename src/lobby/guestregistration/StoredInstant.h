#pragma once

#include "engine/core/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace lobby {

// Instants kept in stored preferences as the decimal text of a UTC tick count.
class StoredInstant {
public:
    static constexpr double TicksPerDay = 864000000000.0;

    // The stored instant, or none when the key is missing or its text is not a 64-bit integer.
    static std::optional<engine::DateTime> Read(std::string_view key);
    // Stores `now` and writes the preferences to disk at once.
    static void Write(std::string_view key, engine::DateTime now);
    // Less than `days` have passed from the stored instant to `now` (an instant in the future counts too); no
    // readable record is no cooldown.
    static bool IsOnCooldown(std::string_view key, double days, engine::DateTime now);
    // Tests move time; the app reads the clock.
    static engine::DateTime Now();
    static inline std::optional<engine::DateTime> fixedNow;
    static void Reset() { fixedNow.reset(); }
};

} // namespace lobby
