/*
 * Converts the milestone map to and from a JSON object, whose keys are texts while the map's are
 * integers. Read clears the output first and takes null as an empty map. It stops at the first bad
 * key or value, and entries read before that stay in the output.
 */
#include "foundation/models/OfferFrequencyData.h"

#include <charconv>

namespace pool::json {

bool Codec<economy::MilestoneTimes>::Read(const Json& j, economy::MilestoneTimes& out, ReadContext& c) {
    out.clear();
    if (j.is_null()) return true;
    if (!j.is_object()) return c.Expected("object", j);
    for (const auto& [key, item] : j.items()) {
        c.PushKey(key);
        std::int32_t milestone = 0;
        const char* end = key.data() + key.size();
        auto [stop, ec] = std::from_chars(key.data(), end, milestone);
        // Parsing stops at the first character that is not part of the number, so the whole key
        // must be used up: "12" passes, "12a" fails, and "99999999999" is out of range.
        if (key.empty() || ec != std::errc() || stop != end) return c.Fail("key is not a 32-bit integer");
        std::string time;
        if (!Codec<std::string>::Read(item, time, c)) return false;
        c.Pop();
        // Keys "5" and "05" differ as texts but give the same milestone; the one visited later
        // wins.
        out.insert_or_assign(milestone, std::move(time));
    }
    return true;
}

void Codec<economy::MilestoneTimes>::Write(const economy::MilestoneTimes& v, Json& out) {
    out = Json::object();
    for (const auto& [milestone, time] : v) out[std::to_string(milestone)] = time;
}

} // namespace pool::json
