#include "sim/bot/SimFormat.h"

#include <charconv>
#include <cmath>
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
    return static_cast<int>(spec.size() - 2);
}

std::string ArgText(const SimFormat::Arg& arg, std::string_view spec, bool& known) {
    known = true;
    if (const auto* s = std::get_if<std::string_view>(&arg)) {
        return std::string(*s);
    }
    const std::optional<int> decimals = FixedDecimals(spec);
    if (const auto* i = std::get_if<int64_t>(&arg)) {
        if (spec.empty()) {
            return std::to_string(*i);
        }
        if (decimals) {
            return SimFormat::Fixed(static_cast<double>(*i), *decimals);
        }
        known = false;
        return {};
    }
    const double d = std::get<double>(arg);
    if (spec.empty()) {
        return SimFormat::Shortest(static_cast<float>(d));
    }
    if (decimals) {
        return SimFormat::Fixed(d, *decimals);
    }
    known = false;
    return {};
}

} // namespace

std::string SimFormat::Fixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Enough digits to hold the exact expansion of any float we log, then round the text ourselves so the
    // halfway rule is "away from zero" and not the library's "to even".
    char buffer[512];
    const int extra = 60;
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, decimals + extra);
    if (result.ec != std::errc()) {
        return "NaN";
    }
    std::string digits(buffer, result.ptr);
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = digits.substr(point + 1);
    const bool roundUp = fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals));
    std::string all = whole + fraction;
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            all.insert(all.begin(), '1');
        }
    }
    const size_t wholeLength = all.size() - static_cast<size_t>(decimals);
    std::string out = std::signbit(value) && value != 0.0 ? "-" : "";
    out += all.substr(0, wholeLength);
    if (decimals > 0) {
        out += '.';
        out += all.substr(wholeLength);
    }
    return out;
}

std::string SimFormat::Shortest(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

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
        i = close;
    }
    return out;
}

} // namespace sim
