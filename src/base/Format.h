#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Composite formatting in the style the system's texts are written in: "{0}", "{1:0.000}", "{0:F2}", "{0:D2}",
// "{0:N0}", "{0,-8}", "{{" and "}}". Invariant culture: "." is the decimal point and "," groups thousands.
// Fixed-point and custom numeric formats round half away from zero on the exact decimal value. NaN and the
// infinities print "NaN", "Infinity" and "-Infinity" under every numeric format.
namespace base {

class FormatArg {
public:
    enum class Kind { Int, UInt, Double, Float, Bool, Char, String };

    FormatArg(bool v) : kind_(Kind::Bool), i_(v ? 1 : 0) {}
    FormatArg(char v) : kind_(Kind::Char), i_(v) {}
    template <class T>
        requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    FormatArg(T v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}
    template <class T>
        requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
    FormatArg(T v) : kind_(Kind::UInt), u_(static_cast<uint64_t>(v)) {}
    FormatArg(float v) : kind_(Kind::Float), d_(v) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(const char* v) : kind_(Kind::String), s_(v ? v : "") {}
    FormatArg(std::string_view v) : kind_(Kind::String), s_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::String), s_(v) {}

    // The text of the value under a format specifier ("" for the default text).
    std::string ToText(std::string_view spec) const;

private:
    Kind kind_;
    int64_t i_ = 0;
    uint64_t u_ = 0;
    double d_ = 0.0;
    std::string_view s_;
};

std::string FormatList(std::string_view format, const FormatArg* args, size_t count);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(format, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, list, sizeof...(Args));
    }
}

// One value under one specifier, like a number's ToString("N0").
template <class T>
std::string ToText(const T& value, std::string_view spec = {}) {
    return FormatArg(value).ToText(spec);
}

} // namespace base
