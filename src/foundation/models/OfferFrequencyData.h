#pragma once
#include "json/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace economy {

// Milestone (a level or a table tier) -> time the offer was recorded for it; written with decimal-text keys.
struct MilestoneTimes : std::map<std::int32_t, std::string> {
    using std::map<std::int32_t, std::string>::map;
};

// The display history of one offer. Times are UTC round-trip texts; an empty or unreadable one counts as absent.
struct OfferFrequencyEntry {
    std::int32_t ShownCountSession = 0;
    std::int32_t ShownCountEver = 0;
    std::vector<std::string> ShownLog7d;
    std::optional<std::string> LastShownTimestamp;
    std::int32_t DismissCount = 0;
    std::optional<std::string> BlockedUntil;
    std::map<std::string, std::string> PerItemShown; // item key -> time of the last showing about it
    MilestoneTimes PerMilestoneShown;
    POOL_JSON_FIELDS(ShownCountSession, ShownCountEver, ShownLog7d, LastShownTimestamp, DismissCount, BlockedUntil,
                     PerItemShown, PerMilestoneShown)
};

// The offer engine's memory across sessions.
struct OfferFrequencyData {
    std::vector<std::string> SessionLog; // one UTC "yyyy-MM-dd" per session start, oldest first
    std::optional<std::string> LastLoginDate;
    std::map<std::string, std::vector<std::string>> ItemViewLog; // item key -> dates its preview was closed
    std::map<std::string, OfferFrequencyEntry> Offers;
    std::optional<std::string> GlobalLastPaidModalTimestamp;
    std::optional<std::string> GlobalLastMatchTimestamp;
    POOL_JSON_FIELDS(SessionLog, LastLoginDate, ItemViewLog, Offers, GlobalLastPaidModalTimestamp,
                     GlobalLastMatchTimestamp)
};

} // namespace economy

template <> struct pool::json::Codec<economy::MilestoneTimes> {
    static bool Read(const Json& j, economy::MilestoneTimes& out, ReadContext& c);
    static void Write(const economy::MilestoneTimes& v, Json& out);
};
