#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace sim {

// Composite formatting of the bot's log lines: "{0}", "{1:0.000}", "{2:F2}", the numbers written by the base
// layer's C#-style formatter (base/Format.h). The decimal point is '.' whatever the process locale. Unlike that
// formatter, an item it does not know is written out as it stands instead of throwing: a log line never fails.
class SimFormat {
public:
    using Arg = std::variant<int64_t, double, std::string_view>;

    // Placeholders "{index}" or "{index:spec}"; spec is "0", "0.0", "0.00" ... or "F0" .. "F9".
    // Fixed formats round half away from zero on the exact binary value (a value that rounds to zero prints no
    // minus sign). "{{" and "}}" are literal braces.
    // An index without an argument or an unknown spec is written out as it stands.
    static std::string Format(std::string_view pattern, std::initializer_list<Arg> args);

    // value with exactly `decimals` fraction digits, rounded half away from zero.
    static std::string Fixed(double value, int decimals);

    // Shortest text that reads back as the same float (the platform's default float text, "1E-05" below 1e-4).
    static std::string Shortest(float value);

    // Helpers so call sites read naturally: SimFormat::Format("...", {Int(id), Num(score.Float())}).
    static Arg Int(int64_t v) { return Arg(std::in_place_type<int64_t>, v); }
    static Arg Num(double v) { return Arg(std::in_place_type<double>, v); }
    static Arg Str(std::string_view v) { return Arg(std::in_place_type<std::string_view>, v); }
};

} // namespace sim
