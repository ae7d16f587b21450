/*
 * Turns typed values and a format string with numbered placeholders into text. FormatList copies
 * the literal characters and, for each placeholder, picks an argument, asks FormatArg::ToText for
 * its text and pads that to the requested width. ToText chooses by kind and specifier: fixed-point
 * output goes through FixedDigits, the default text of a floating-point value through
 * ShortestText, and a specifier that is no standard letter form ends in CustomNumber. The digit
 * helpers work on unsigned text and the sign goes in front afterwards, so grouping and zero
 * padding never see it. No state is kept between calls.
 */
#include "base/Format.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace base {
namespace {

// Digits of |value| rounded half away from zero to `decimals` places: integer digits and fraction digits.
struct Digits {
    std::string integer;
    std::string fraction;
    bool negative = false;
};

// Rounds on the decimal text, not in binary: 0.125 to 2 places expands to "0.12500...", the digit
// after the cut is '5', and "012" becomes "013", which splits into "0" and "13".
Digits FixedDigits(double value, int decimals) {
    assert(std::isfinite(value)); // callers print NaN and the infinities as their names
    Digits out;
    out.negative = std::signbit(value);
    double magnitude = std::fabs(value);
    // Forty extra digits make the rounding decision on the exact expansion for every value that can tie.
    int precision = decimals + 40;
    // A finite double has at most 309 integer digits. to_chars, unlike printf, ignores the process locale.
    std::string text(static_cast<size_t>(precision) + 320, '\0');
    const std::to_chars_result written =
        std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, precision);
    text.resize(static_cast<size_t>(written.ptr - text.data()));
    // The precision is at least 40 for any non-negative `decimals`, so the point is always there.
    size_t dot = text.find('.');
    std::string integer = text.substr(0, dot);
    std::string fraction = text.substr(dot + 1);
    bool roundUp = fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals));
    // With the point taken out, a carry from the fraction runs into the integer digits without a
    // special case.
    std::string all = integer + fraction;
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
                --i;
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran off the front because every digit was 9: 9.5 to 0 places turns "9" into
        // "0" and then into "10".
        if (i < 0) {
            all.insert(all.begin(), '1');
        }
    }
    // The split counts from the right, so a digit gained by the carry lands in the integer part.
    out.integer = all.substr(0, all.size() - static_cast<size_t>(decimals));
    out.fraction = all.substr(all.size() - static_cast<size_t>(decimals));
    size_t firstNonZero = out.integer.find_first_not_of('0');
    out.integer = firstNonZero == std::string::npos ? "0" : out.integer.substr(firstNonZero);
    // A value that rounds to zero loses its sign: -0.001 to 2 places prints "0.00", not "-0.00".
    bool zero = out.integer == "0" && out.fraction.find_first_not_of('0') == std::string::npos;
    if (zero) {
        out.negative = false;
    }
    return out;
}

// Walks from the last digit so that the groups line up on the right: "1234567" becomes
// "1,234,567". The comma is put in only when another digit follows, so "123" gets none.
std::string Group(const std::string& integer) {
    std::string out;
    int count = 0;
    for (auto it = integer.rbegin(); it != integer.rend(); ++it) {
        if (count > 0 && count % 3 == 0) {
            out.insert(out.begin(), ',');
        }
        out.insert(out.begin(), *it);
        ++count;
    }
    return out;
}

// Pads with zeros; text already at least `width` long comes back unchanged.
std::string PadLeft(std::string s, size_t width) {
    if (s.size() < width) {
        s.insert(0, width - s.size(), '0');
    }
    return s;
}

// Shortest text that reads back as the same value, switching to exponent form outside the usual range.
std::string ShortestText(double value, bool single) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    // A float is narrowed back first, because the shortest digits depend on the type: 0.1f widened
    // to double would need "0.10000000149011612" to read back.
    std::to_chars_result result = single
                                      ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                                                      std::chars_format::scientific)
                                      : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, result.ptr);
    bool negative = sci[0] == '-';
    if (negative) {
        sci.erase(0, 1);
    }
    size_t e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    // std::stoi accepts the explicit plus sign, so "+05" reads as 5.
    int exponent = std::stoi(sci.substr(e + 1));
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    std::string out;
    // Unlike the fixed-point path, this one keeps the sign of a negative zero.
    if (digits == "0") {
        return negative ? "-0" : "0";
    }
    // Plain notation holds for exponents from -4 up to just below this limit: the float 1234567
    // (exponent 6) prints in full, while 10000000 prints "1E+07". At the low end 0.0001 stays
    // plain and 0.00001 becomes "1E-05".
    int limit = single ? 7 : 15;
    if (exponent >= limit || exponent < -4) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) {
            out += "." + digits.substr(1);
        }
        out += exponent < 0 ? "E-" : "E+";
        out += PadLeft(std::to_string(std::abs(exponent)), 2);
    } else if (exponent < 0) {
        // The point comes before all the digits: exponent -3 with digits "12" gives two zeros
        // after it, "0.0012".
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
        // There are too few digits to reach the point, so zeros fill the gap: digits "12" with
        // exponent 3 give "1200".
        out = digits + std::string(static_cast<size_t>(exponent + 1) - digits.size(), '0');
    } else {
        // The point falls inside the digits: "125" with exponent 1 gives "12.5".
        out = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
              digits.substr(static_cast<size_t>(exponent + 1));
    }
    return negative ? "-" + out : out;
}

std::string UnsignedText(uint64_t v) { return std::to_string(v); }

// A custom pattern such as "0", "00", "0.000", "#,##0.0#", "0%".
std::string CustomNumber(double value, std::string_view pattern) {
    // Without a digit placeholder the pattern is plain text, and the value does not appear.
    size_t first = pattern.find_first_of("0#");
    if (first == std::string_view::npos) {
        return std::string(pattern);
    }
    // Whatever stands before the first placeholder or after the last number character is literal
    // text, copied around the number; in "0%" the suffix is "%".
    size_t last = pattern.find_last_of("0#.,");
    std::string prefix(pattern.substr(0, first));
    std::string suffix(pattern.substr(last + 1));
    std::string_view body = pattern.substr(first, last + 1 - first);
    size_t dot = body.find('.');
    std::string_view intPart = body.substr(0, dot);
    std::string_view fracPart = dot == std::string_view::npos ? std::string_view{} : body.substr(dot + 1);
    int minInt = 0;
    bool grouping = false;
    for (char c : intPart) {
        if (c == '0') {
            ++minInt;
        } else if (c == ',') {
            grouping = true;
        }
    }
    // Each '0' is a place that must be printed and each '#' one that may be: "0.0#" gives at least
    // 1 and at most 2 decimals.
    int minFrac = static_cast<int>(std::count(fracPart.begin(), fracPart.end(), '0'));
    int maxFrac = minFrac + static_cast<int>(std::count(fracPart.begin(), fracPart.end(), '#'));
    // Scaling comes before rounding, so 0.256 under "0%" is rounded as 25.6 and prints "26%".
    if (prefix.find('%') != std::string::npos || suffix.find('%') != std::string::npos) {
        value *= 100.0;
        // A value near the largest double has no finite hundredfold: it prints as the infinity it became.
        if (!std::isfinite(value)) {
            return ShortestText(value, false);
        }
    }
    Digits d = FixedDigits(value, maxFrac);
    std::string fraction = d.fraction;
    // Rounding filled all the optional places; trailing zeros now go until the required ones are
    // left. Under "0.0#" the fraction "50" shrinks to "5", and "00" to "0".
    while (static_cast<int>(fraction.size()) > minFrac && !fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string integer = d.integer;
    // With no '0' before the point, a zero integer part is left out: 0.5 under "#.##" prints ".5".
    if (integer == "0" && minInt == 0) {
        integer.clear();
    }
    // Padding has to precede grouping so that the added zeros are grouped too: 12 under "0,000"
    // becomes "0012" and then "0,012".
    integer = PadLeft(integer, static_cast<size_t>(minInt));
    if (grouping) {
        integer = Group(integer);
    }
    bool zero = d.integer == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = integer;
    if (!fraction.empty()) {
        out += "." + fraction;
    }
    if (out.empty()) {
        out = "0";
    }
    if (d.negative && !zero) {
        out = "-" + out;
    }
    return prefix + out + suffix;
}

// Reads the digits after the letter. A non-digit gives -1, which makes ToText try the specifier as
// a custom pattern instead.
int ParsePrecision(std::string_view spec, int fallback) {
    if (spec.size() <= 1) {
        return fallback;
    }
    int value = 0;
    for (char c : spec.substr(1)) {
        if (c < '0' || c > '9') {
            return -1;
        }
        // Capping at every step keeps a long run of digits from overflowing: "F1000" goes 1, 10,
        // 99, 99.
        value = std::min(value * 10 + (c - '0'), 99);
    }
    return value;
}

std::string FixedText(double value, int decimals, bool grouped) {
    Digits d = FixedDigits(value, decimals);
    std::string out = grouped ? Group(d.integer) : d.integer;
    if (decimals > 0) {
        out += "." + d.fraction;
    }
    return d.negative ? "-" + out : out;
}

} // namespace

// Bool, Char and String ignore the specifier. Numbers try the default text first, then a standard
// letter with an optional precision, then a custom pattern.
std::string FormatArg::ToText(std::string_view spec) const {
    switch (kind_) {
    case Kind::Bool:
        return i_ ? "True" : "False";
    case Kind::Char:
        return std::string(1, static_cast<char>(i_));
    case Kind::String:
        return std::string(s_);
    default:
        break;
    }
    bool integral = kind_ == Kind::Int || kind_ == Kind::UInt;
    // This must come before any specifier is looked at, because FixedDigits accepts finite values
    // only.
    if (!integral && !std::isfinite(d_)) {
        return ShortestText(d_, false);
    }
    bool negative = kind_ == Kind::Int && i_ < 0;
    // Negating in unsigned arithmetic is defined for the smallest int64_t too, giving
    // 9223372036854775808, where -i_ would overflow.
    uint64_t magnitude = kind_ == Kind::UInt ? u_ : (negative ? 0 - static_cast<uint64_t>(i_) : static_cast<uint64_t>(i_));
    // Exact for integers only up to 2^53 in magnitude; the integer branches below print from
    // `magnitude` instead.
    double asDouble = kind_ == Kind::Int ? static_cast<double>(i_) : kind_ == Kind::UInt ? static_cast<double>(u_) : d_;

    if (spec.empty() || spec == "G" || spec == "g" || spec == "R" || spec == "r") {
        if (integral) {
            return (negative ? "-" : "") + UnsignedText(magnitude);
        }
        return ShortestText(d_, kind_ == Kind::Float);
    }
    char letter = spec[0];
    // The first character decides: "F2" is tried as a standard form, "0.00" goes straight to the
    // custom path.
    bool standard = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    int precision = standard ? ParsePrecision(spec, -1) : -1;
    // A precision of -1 means either none given or not a number; the length tells them apart, so
    // "F" is accepted here and "Fx" is not.
    if (standard && (precision >= 0 || spec.size() == 1)) {
        switch (letter) {
        case 'D':
        case 'd': {
            std::string digits = integral ? UnsignedText(magnitude) : FixedDigits(d_, 0).integer;
            bool neg = integral ? negative : FixedDigits(d_, 0).negative;
            // The precision is the least number of digits, without the sign: -5 under "D3" prints
            // "-005". A missing one must become 0, since -1 cast to size_t would ask for an
            // enormous width.
            digits = PadLeft(digits, static_cast<size_t>(std::max(precision, 0)));
            return (neg ? "-" : "") + digits;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            // Without digits the platform's default is two decimals ("F" = "F2").
            const int decimals = precision < 0 ? 2 : precision;
            const bool grouped = letter == 'N' || letter == 'n';
            if (integral) {
                // Every digit of a wide integer, exactly.
                std::string digits = UnsignedText(magnitude);
                std::string out = (negative ? "-" : "") + (grouped ? Group(digits) : digits);
                return decimals > 0 ? out + "." + std::string(static_cast<size_t>(decimals), '0') : out;
            }
            return FixedText(asDouble, decimals, grouped);
        }
        case 'X':
        case 'x': {
            uint64_t bits = kind_ == Kind::UInt ? u_ : static_cast<uint64_t>(i_);
            // The argument does not record the width of its source type. A negative value in the
            // 32-bit range is cut to 32 bits, so -1 prints as 8 digits, "FFFFFFFF", and not 16.
            if (kind_ == Kind::Int && i_ < 0 && i_ >= INT32_MIN) {
                bits &= 0xffffffffu;
            }
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, letter == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
            return PadLeft(buffer, static_cast<size_t>(std::max(precision, 0)));
        }
        default:
            break;
        }
    }
    // Above 2^53 a double skips integers: 9007199254740993 would print as 9007199254740992.
    if (integral && spec.find_first_of("0#") != std::string_view::npos && magnitude > (uint64_t{1} << 53)) {
        // Wide integers keep every digit under plain integer patterns.
        if (spec.find_first_not_of("0#,") == std::string_view::npos) {
            std::string digits = UnsignedText(magnitude);
            size_t minInt = static_cast<size_t>(std::count(spec.begin(), spec.end(), '0'));
            digits = PadLeft(digits, minInt);
            if (spec.find(',') != std::string_view::npos) {
                digits = Group(digits);
            }
            return (negative ? "-" : "") + digits;
        }
    }
    return CustomNumber(asDouble, spec);
}

// An exclusive bound on either side: 999999 is the widest field accepted.
constexpr long long kWidthLimit = 1000000;

// Scans once from left to right. A malformed placeholder or a bad index throws
// std::invalid_argument, and the text built so far is dropped.
std::string FormatList(std::string_view format, const FormatArg* args, size_t count) {
    std::string out;
    out.reserve(format.size() + 16 * count);
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '{') {
            if (i + 1 < format.size() && format[i + 1] == '{') {
                out += '{';
                i += 2;
                continue;
            }
            // The first closing brace ends the placeholder, so a specifier cannot contain one.
            size_t close = format.find('}', i);
            if (close == std::string_view::npos) {
                throw std::invalid_argument("Input string was not in a correct format.");
            }
            std::string_view item = format.substr(i + 1, close - i - 1);
            // The colon is split off before the comma is looked for; otherwise the comma in
            // "{0:#,##0}" would be taken for an alignment.
            size_t colon = item.find(':');
            std::string_view head = item.substr(0, colon);
            std::string_view spec = colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
            size_t comma = head.find(',');
            std::string_view indexText = head.substr(0, comma);
            long long alignment = 0;
            if (comma != std::string_view::npos) {
                std::string_view alignText = head.substr(comma + 1);
                auto read = std::from_chars(alignText.data(), alignText.data() + alignText.size(), alignment);
                // The platform refuses a width of a million or more; a wider one would be one huge allocation.
                if (read.ec == std::errc::result_out_of_range || alignment <= -kWidthLimit ||
                    alignment >= kWidthLimit) {
                    throw std::invalid_argument("Input string was not in a correct format.");
                }
            }
            size_t index = 0;
            auto parsed = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
            // An empty index or one with a minus sign fails to parse, since the target type is
            // unsigned.
            if (parsed.ec != std::errc{} || index >= count) {
                throw std::invalid_argument("Index (zero based) must be greater than or equal to zero and less than "
                                            "the size of the argument list.");
            }
            std::string text = args[index].ToText(spec);
            // The width counts bytes and is a minimum, so longer text is not cut. "{0,6}" puts
            // "abc" after three spaces, "{0,-6}" before them.
            size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
            if (text.size() < width) {
                if (alignment > 0) {
                    text.insert(0, width - text.size(), ' ');
                } else {
                    text.append(width - text.size(), ' ');
                }
            }
            out += text;
            i = close + 1;
        } else if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                ++i;
            }
            out += '}';
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace base
