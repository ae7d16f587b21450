// The text helpers that meet outside text: the query string of a deep link, the digit-group reversal of a
// displayed number, UTF-8 decoding, and the C#-style formatter with a pattern and a number specifier from the
// input. Each returns text or, for a broken composite pattern, throws the platform's format error; nothing else.
#include "base/Format.h"
#include "base/Utf8.h"
#include "engine/core/Log.h"
#include "foundation/util/StringExtensions.h"
#include "foundation/util/Utility.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)foundation::Utility::ParseQueryString(text);
    (void)foundation::StringExtensions::ReverseNumberWithSeparator(text);
    (void)base::Utf8::Encode(base::Utf8::Decode(text));

    // The first eight bytes (when there are) are a double; the rest is the specifier.
    double value = 1234.5678;
    std::string_view spec = text;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        spec.remove_prefix(sizeof value);
    }
    for (const double v : {value, 1e307, -0.0004, std::numeric_limits<double>::infinity()}) {
        (void)base::ToText(v, spec);
        (void)base::ToText(static_cast<float>(v), spec);
    }
    (void)base::ToText(static_cast<std::int64_t>(size) - 40, spec);
    (void)base::ToText(std::numeric_limits<std::int64_t>::min(), spec);
    try {
        (void)base::Format(text, value, "a", 7, true);
    } catch (const std::invalid_argument&) {
        // "Input string was not in a correct format." and the index error, as the platform throws them
    }
    return 0;
}
