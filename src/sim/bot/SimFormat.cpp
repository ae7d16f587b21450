/*
 * Expands a log pattern in one left-to-right scan, copying literal text and replacing each
 * placeholder with its argument's text. The scan checks that the index names an argument, then
 * ArgText checks that the spec can be used. Number specs are vetted here before the base formatter
 * sees them, so one outside the accepted forms leaves the placeholder in the line.
 */
#include "sim/bot/SimFormat.h"

#include "base/Format.h"

#include <charconv>
#include <optional>
#include <system_error>

namespace sim {

namespace {

// Number of fraction digits of a fixed spec, or none when the spec is not one we write.
std::optional<int> FixedDecimals(std::string_view spec) {
    if (spec.size() >= 2 && (spec[0] == 'F' || spec[0] == 'f')) {
        int n = 0;
        for (size_t i = 1; i < spec.size(); ++i) {
            if (spec[i] < '0' || spec[i] > '9') {
                return std::nullopt;
            }
            n = n * 10 + (spec[i] - '0');
            // Checking after each digit also keeps n from overflowing on a long run of digits:
            // "F20" passes, "F21" does not.
            if (n > 20) {
                return std::nullopt;
            }
        }
        return n;
    }
    if (spec == "F" || spec == "f") {
        return 2;
    }
    if (spec.empty() || spec[0] != '0') {
        return std::nullopt;
    }
    if (spec.size() == 1) {
        return 0;
    }
    if (spec[1] != '.') {
        return std::nullopt;
    }
    for (size_t i = 2; i < spec.size(); ++i) {
        if (spec[i] != '0') {
            return std::nullopt;
        }
    }
    // Counts the zeros after "0.": "0.000" has five characters and gives 3, and a bare "0." gives
    // 0.
    return static_cast<int>(spec.size() - 2);
}

std::string ArgText(const SimFormat::Arg& arg, std::string_view spec, bool& known) {
    known = true;
    // Text ignores its spec, so a string prints even where a number with the same spec would not.
    if (const auto* s = std::get_if<std::string_view>(&arg)) {
        return std::string(*s);
    }
    if (!spec.empty() && !FixedDecimals(spec)) {
        known = false;
        return {};
    }
    if (const auto* i = std::get_if<int64_t>(&arg)) {
        return base::ToText(*i, spec);
    }
    const double d = std::get<double>(arg);
    // Without a spec the double is narrowed first, so a value that came from a float prints the
    // float's short digits, not the double's longer tail.
    return spec.empty() ? SimFormat::Shortest(static_cast<float>(d)) : base::ToText(d, spec);
}

} // namespace

std::string SimFormat::Fixed(double value, int decimals) { return base::ToText(value, "F" + std::to_string(decimals)); }

std::string SimFormat::Shortest(float value) { return base::ToText(value); }

std::string SimFormat::Format(std::string_view pattern, std::initializer_list<Arg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const size_t close = pattern.find('}', i);
        // An unclosed brace makes the rest of the pattern literal text.
        if (close == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        const std::string_view body = pattern.substr(i + 1, close - i - 1);
        const size_t colon = body.find(':');
        const std::string_view indexText = body.substr(0, colon);
        const std::string_view spec = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
        size_t index = 0;
        const auto parsed = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The parse must use up the whole index text, so "{1x}" and "{ 1}" stay as written.
        bool known = parsed.ec == std::errc() && parsed.ptr == indexText.data() + indexText.size() &&
                     !indexText.empty() && index < args.size();
        std::string text;
        if (known) {
            text = ArgText(*(args.begin() + index), spec, known);
        }
        if (known) {
            out += text;
        } else {
            out.append(pattern.substr(i, close - i + 1));
        }
        // Resumes after the placeholder's own brace, so with the argument 5 the pattern "{{{0}}}"
        // becomes "{5}".
        i = close;
    }
    return out;
}

} // namespace sim
