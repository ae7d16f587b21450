/*
 * Wraps a raw 64-bit integer as a fixed-point number. Arithmetic is handed to Fixed64 on the raw
 * values, while comparisons work on the raw integers directly, since both sides share one scale.
 * Values come in through raw, integer, ratio or decimal text factories; Float() is the one way out
 * to floating point, and no factory leads back.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "sim/math/Fixed64.h"
#include "sim/math/StrictFloat.h"

namespace sim {

// A Q16.16 value as the random generator hands it out.
struct F32 {
    // With 16 fraction bits, a Raw of 65536 is 1.
    int32_t Raw = 0;
};

// Signed Q32.32 fixed-point value: Raw / 2^32.
struct F64 {
    int64_t Raw = 0;

    constexpr F64() = default;
    // Explicit because the argument is a raw count, not a number: F64(1) is 2^-32, while
    // FromInt(1) is 1.
    constexpr explicit F64(int64_t raw) : Raw(raw) {}

    static const F64 One;
    static const F64 Half;
    static const F64 Pi;
    static const F64 PiHalf;
    static const F64 Pi2;
    static const F64 MaxValue;
    static const F64 MinValue;
    static const F64 Zero;

    static constexpr F64 FromRaw(int64_t raw) { return F64(raw); }
    // The whole int32 range fits, as the integer part of the format is 32 bits wide.
    static constexpr F64 FromInt(int32_t i) { return F64(static_cast<int64_t>(i) << 32); }
    // The numerator is scaled before the division, so the fraction survives: Ratio(1, 2) divides
    // 2^32 by 2 and gives raw 2^31, one half.
    static constexpr F64 Ratio(int32_t i, int32_t n) { return F64(Fixed64::DivInt(static_cast<int64_t>(i) << 32, n)); }
    static constexpr F64 Ratio1000(int32_t i) { return Ratio(i, 1000); }

    // A decimal written as text, cut to four decimal places: t = d x 10000 truncated, Raw = (t << 32) / 10000.
    // Exact decimal arithmetic, so "0.57" gives the same raw on every build.
    static constexpr F64 FromDecimal4(std::string_view text) {
        bool negative = false;
        size_t i = 0;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            negative = text[i] == '-';
            ++i;
        }
        int64_t whole = 0;
        bool digits = false;
        for (; i < text.size() && text[i] != '.'; ++i) {
            // The size test runs before the next digit is added, so `whole` stays near ten million
            // at most and neither it nor the product with 10000 below can overflow.
            if (text[i] < '0' || text[i] > '9' || whole > 1000000) {
                throw std::invalid_argument("FromDecimal4: not a decimal");
            }
            whole = whole * 10 + (text[i] - '0');
            digits = true;
        }
        int64_t fraction = 0;
        int places = 0;
        if (i < text.size()) {
            for (++i; i < text.size(); ++i) {
                if (text[i] < '0' || text[i] > '9') {
                    throw std::invalid_argument("FromDecimal4: not a decimal");
                }
                // Digits past the fourth are still checked but add nothing: "0.12349" keeps 1234.
                if (places < 4) {
                    fraction = fraction * 10 + (text[i] - '0');
                    ++places;
                }
                digits = true;
            }
        }
        // Rejects empty text, a lone sign and a lone point, while ".5" and "5." pass.
        if (!digits) {
            throw std::invalid_argument("FromDecimal4: not a decimal");
        }
        // Pads to four places so the fraction counts ten-thousandths: "0.5" goes from 5 to 5000.
        for (; places < 4; ++places) {
            fraction *= 10;
        }
        int64_t t = whole * 10000 + fraction;
        // This bound, 214748.3647 as a decimal, also keeps t << 32 inside 64 bits.
        if (t > INT32_MAX) {
            throw std::invalid_argument("FromDecimal4: out of range");
        }
        if (negative) {
            t = -t;
        }
        // The sign is applied before this division, which truncates towards zero, so "-0.57" is
        // the exact negative of "0.57". For "0.57", t is 5700 and the raw value 2448131358.
        return F64((t << 32) / 10000);
    }

    // The nearest float, one rounding (ties to even); for the views only.
    constexpr float Float() const { return static_cast<float>(Raw) * 0x1p-32f; }

    constexpr F64 operator-() const { return F64(Fixed64::Neg(Raw)); }
    friend constexpr F64 operator+(F64 a, F64 b) { return F64(Fixed64::Add(a.Raw, b.Raw)); }
    friend constexpr F64 operator-(F64 a, F64 b) { return F64(Fixed64::Sub(a.Raw, b.Raw)); }
    friend constexpr F64 operator*(F64 a, F64 b) { return F64(Fixed64::Mul(a.Raw, b.Raw)); }
    friend constexpr F64 operator/(F64 a, F64 b) { return F64(Fixed64::DivPrecise(a.Raw, b.Raw)); }
    friend constexpr F64 operator*(F64 a, int32_t i) { return F64(Fixed64::MulInt(a.Raw, i)); }
    friend constexpr F64 operator*(int32_t i, F64 a) { return F64(Fixed64::MulInt(a.Raw, i)); }
    friend constexpr F64 operator/(F64 a, int32_t i) { return F64(Fixed64::DivInt(a.Raw, i)); }
    constexpr F64& operator+=(F64 b) { return *this = *this + b; }
    constexpr F64& operator-=(F64 b) { return *this = *this - b; }
    constexpr F64& operator*=(F64 b) { return *this = *this * b; }
    constexpr F64& operator/=(F64 b) { return *this = *this / b; }

    friend constexpr bool operator==(F64 a, F64 b) { return a.Raw == b.Raw; }
    friend constexpr auto operator<=>(F64 a, F64 b) { return a.Raw <=> b.Raw; }
    // The integer is scaled up rather than the value cut down, so 1.5 does not equal 1.
    friend constexpr bool operator==(F64 a, int32_t i) { return a.Raw == (static_cast<int64_t>(i) << 32); }
    friend constexpr auto operator<=>(F64 a, int32_t i) { return a.Raw <=> (static_cast<int64_t>(i) << 32); }
    // Shifting by 16 lines up the 16 fraction bits of F32 with the 32 here: a Raw of 0x8000
    // becomes 0x80000000, one half in both.
    friend constexpr bool operator!=(F64 a, F32 f) { return a.Raw != (static_cast<int64_t>(f.Raw) << 16); }

    constexpr int CompareTo(F64 b) const { return Raw < b.Raw ? -1 : (Raw > b.Raw ? 1 : 0); }

    static constexpr F64 Abs(F64 a) { return a.Raw < 0 ? -a : a; }
    static constexpr F64 Min(F64 a, F64 b) { return a < b ? a : b; }
    static constexpr F64 Max(F64 a, F64 b) { return a > b ? a : b; }
    // Expects lo <= hi. With crossed bounds the upper test wins: a value above hi gives hi, any
    // other gives lo.
    static constexpr F64 Clamp(F64 a, F64 lo, F64 hi) {
        if (a > hi) {
            return hi;
        }
        return a > lo ? a : lo;
    }
    static constexpr F64 Clamp01(F64 a) { return Min(Max(a, F64()), F64(Fixed64::One)); }
    // Returns the target itself once it is within maxDelta, so a step never overshoots: from 1
    // towards 3 by 0.5 gives 1.5, and from 2.8 it gives 3. maxDelta must not be negative, or the
    // value moves away.
    static constexpr F64 MoveTowards(F64 v, F64 target, F64 maxDelta) {
        const F64 diff = target - v;
        if (Abs(diff) <= maxDelta) {
            return target;
        }
        return v + maxDelta * (diff.Raw < 0 ? -1 : 1);
    }
    static constexpr F64 Sqrt(F64 a) { return F64(Fixed64::Sqrt(a.Raw)); }
    static constexpr F64 Sin(F64 a) { return F64(Fixed64::Sin(a.Raw)); }
    static constexpr F64 Cos(F64 a) { return F64(Fixed64::Cos(a.Raw)); }
    static constexpr F64 Atan2(F64 y, F64 x) { return F64(Fixed64::Atan2(y.Raw, x.Raw)); }
};

// Defined after the class because F64 has to be complete before a constexpr object of it can
// exist.
inline constexpr F64 F64::One{Fixed64::One};
inline constexpr F64 F64::Half{Fixed64::Half};
inline constexpr F64 F64::Pi{Fixed64::Pi};
inline constexpr F64 F64::PiHalf{Fixed64::PiHalf};
inline constexpr F64 F64::Pi2{Fixed64::Pi2};
inline constexpr F64 F64::MaxValue{Fixed64::MaxValue};
inline constexpr F64 F64::MinValue{Fixed64::MinValue};
inline constexpr F64 F64::Zero{0};

} // namespace sim

// Hashes Raw alone, the same field operator== compares, so equal values land in the same bucket.
template <> struct std::hash<sim::F64> {
    size_t operator()(sim::F64 v) const noexcept { return std::hash<int64_t>()(v.Raw); }
};
