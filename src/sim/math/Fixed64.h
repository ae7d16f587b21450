#pragma once

#include <cstdint>
#include <type_traits>

#include "sim/math/FixedUtil.h"

namespace sim {

// Core routines on raw Q32.32 integers. Every operation wraps in two's complement; the wrapping
// is done on unsigned values because signed overflow is undefined in C++.
class Fixed64 {
public:
    static constexpr int64_t One = 4294967296LL;
    static constexpr int64_t Half = 2147483648LL;
    static constexpr int64_t Pi = 13493037705LL;
    static constexpr int64_t PiHalf = 6746518852LL;
    static constexpr int64_t Pi2 = 26986075409LL;
    static constexpr int64_t MaxValue = INT64_MAX;
    static constexpr int64_t MinValue = INT64_MIN;

    static constexpr int64_t Add(int64_t a, int64_t b) {
        return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
    }
    static constexpr int64_t Sub(int64_t a, int64_t b) {
        return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
    }
    static constexpr int64_t Neg(int64_t a) { return static_cast<int64_t>(0 - static_cast<uint64_t>(a)); }
    static constexpr int64_t MulInt(int64_t a, int64_t i) {
        return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(i));
    }
    // Truncated toward zero; a zero divisor gives 0 and MinValue / -1 wraps to MinValue.
    static constexpr int64_t DivInt(int64_t a, int64_t i) {
        if (i == 0) {
            return 0;
        }
        if (i == -1) {
            return Neg(a);
        }
        return a / i;
    }

    // floor(a * b / 2^32), low 64 bits.
    static constexpr int64_t Mul(int64_t a, int64_t b) {
        return static_cast<int64_t>((static_cast<__int128>(a) * b) >> 32);
    }

    static constexpr int64_t DivPrecise(int64_t a, int64_t b) {
        const uint64_t ua = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
        const uint64_t ub = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
        if ((ua >> 32) >= ub) {
            return MaxValue;
        }
        const uint64_t q = Div128By64(ua >> 32, ua << 32, ub);
        return (a ^ b) < 0 ? static_cast<int64_t>(0 - q) : static_cast<int64_t>(q);
    }

    static constexpr int64_t Sqrt(int64_t x) {
        if (!SqrtArgument(x, "Fixed64.Sqrt")) {
            return 0;
        }
        const Normalised n = Normalise(x);
        return ScaleSqrt(n.offset, FixedUtil::SqrtPoly3Lut8(n.k));
    }

    // Sqrt rises over [0, kSqrtRisingEnd) (checked for every argument) and stays above 0.17 beyond it.
    static constexpr int64_t kSqrtRisingEnd = int64_t(1) << 27;

    // The least x with Sqrt(x) >= t, for 0 < t <= Sqrt(kSqrtRisingEnd): for every x >= 0, Sqrt(x) < t
    // exactly when x < SqrtAtLeast(t), so a threshold test needs no root.
    static constexpr int64_t SqrtAtLeast(int64_t t) {
        int64_t lo = 0;
        int64_t hi = kSqrtRisingEnd;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (Sqrt(mid) >= t) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    }

    static constexpr int64_t SqrtFast(int64_t x) {
        if (!SqrtArgument(x, "Fixed64.SqrtFast")) {
            return 0;
        }
        const Normalised n = Normalise(x);
        const int32_t k = n.k;
        const int32_t y1 = FixedUtil::Add32(FixedUtil::Qmul30(k, -11559524), 49235626);
        const int32_t y2 = FixedUtil::Add32(FixedUtil::Qmul30(y1, k), -129356986);
        const int32_t y3 = FixedUtil::Add32(FixedUtil::Qmul30(y2, k), 536439312);
        const int32_t y = FixedUtil::Add32(FixedUtil::Qmul30(y3, k), 1073741824);
        return ScaleSqrt(n.offset, y);
    }

    static constexpr int64_t RSqrt(int64_t x) {
        if (x <= 0) {
            FixedUtil::InvalidArgument("Fixed64.RSqrt", "x", {x});
            return 0;
        }
        const Normalised n = Normalise(x);
        const int32_t y = FixedUtil::RSqrtPoly3Lut16(n.k);
        const int64_t a = (n.offset & 1) ? 759250125LL : (1LL << 30);
        const int h = n.offset >> 1;
        const int64_t yr = 4 * ((a * y) >> 30);
        return ShiftRight(yr, h);
    }

    static constexpr int64_t Sin(int64_t x) {
        int32_t z = static_cast<int32_t>(Mul(x, 683565276));
        const uint32_t uz = static_cast<uint32_t>(z);
        if (static_cast<int32_t>(uz ^ (uz << 1)) < 0) {
            z = static_cast<int32_t>(0x80000000u - uz);
        }
        using U = FixedUtil;
        const int32_t zz = U::Qmul30(z, z);
        int32_t p = U::Add32(U::Qmul30(zz, 162679), -5018587);
        p = U::Add32(U::Qmul30(p, zz), 85566362);
        p = U::Add32(U::Qmul30(p, zz), -693598342);
        p = U::Add32(U::Qmul30(p, zz), 1686629713);
        return 4 * static_cast<int64_t>(U::Qmul30(p, z));
    }

    static constexpr int64_t Cos(int64_t x) { return Sin(Add(x, PiHalf)); }

    // y / x in s2.30 for 0 <= y <= x.
    static constexpr int32_t Atan2Div(int64_t y, int64_t x) {
        if (x <= 0) {
            // Only (0, 0) reaches here, from a raw x of -1 whose complement is 0: the ratio counts as 0.
            return 0;
        }
        const Normalised n = Normalise(x);
        const int32_t r = FixedUtil::RcpPoly4Lut8(n.k);
        const int64_t yr = ShiftRight(y, n.offset);
        return FixedUtil::Qmul30(static_cast<int32_t>(yr >> 2), r);
    }

    static constexpr int64_t Atan2(int64_t y, int64_t x) {
        if (x == 0) {
            if (y > 0) {
                return PiHalf;
            }
            if (y < 0) {
                return -PiHalf;
            }
            FixedUtil::InvalidArgument("Fixed64.Atan2", "y, x", {y, x});
            return 0;
        }
        const int64_t nx = x ^ (x >> 63);
        const int64_t ny = y ^ (y >> 63);
        const int64_t m = (x ^ y) >> 63;
        // Branch-free octant selection: the angle's quadrant follows the signs, which are unpredictable.
        const bool steep = nx < ny;
        const int64_t num = steep ? nx : ny;
        const int64_t den = steep ? ny : nx;
        const int64_t t = 4 * static_cast<int64_t>(FixedUtil::AtanPoly5Lut8(Atan2Div(num, den)));
        const int64_t angle = t ^ m;
        // quadrant offsets and the final sign as masks: flat octants add the angle to 0 or +-Pi,
        // steep ones subtract it from +-PiHalf (y is never 0 there).
        const int64_t signY = y >> 63;
        const int64_t flatBase = ((Pi ^ signY) - signY) & -static_cast<int64_t>(x <= 0);
        const int64_t steepBase = (PiHalf ^ signY) - signY;
        const int64_t steepMask = -static_cast<int64_t>(steep);
        const int64_t base = (steepBase & steepMask) | (flatBase & ~steepMask);
        const int64_t signedAngle = Sub(angle ^ steepMask, steepMask);
        return Add(base, signedAngle);
    }

private:
    // False for x <= 0 (whose root is 0); a negative x is reported.
    static constexpr bool SqrtArgument(int64_t x, const char* routine) {
        if (x < 0) {
            FixedUtil::InvalidArgument(routine, "x", {x});
        }
        return x > 0;
    }

    // v >> s (arithmetic) for s >= 0, v << -s for s < 0. Both shifts always run so the choice compiles
    // to conditional moves: the sign of s follows the argument's magnitude and predicts badly.
    static constexpr int64_t ShiftRight(int64_t v, int s) {
        const int left = s < 0 ? -s : 0;
        const int right = s < 0 ? 0 : s;
        return static_cast<int64_t>(static_cast<uint64_t>(v) << left) >> right;
    }

    struct Normalised {
        int offset;
        int32_t k;
    };

    // x > 0 scaled into [1.0, 2.0): k is the s2.30 fraction above 1.0.
    static constexpr Normalised Normalise(int64_t x) {
        const int offset = 31 - FixedUtil::Nlz(static_cast<uint64_t>(x));
        const int64_t xn = ShiftRight(x, offset);
        const int32_t n = static_cast<int32_t>(xn >> 2);
        return {offset, n - FixedUtil::ONE};
    }

    static constexpr int64_t ScaleSqrt(int offset, int32_t y) {
        const int64_t a = (offset & 1) ? 1518500249LL : (1LL << 30);
        const int h = offset >> 1;
        const int64_t yr = 4 * ((a * y) >> 30);
        return ShiftRight(yr, -h);
    }

    // (hi:lo) / d for hi < d, so the quotient fits in 64 bits.
    static constexpr uint64_t Div128By64(uint64_t hi, uint64_t lo, uint64_t d) {
#if defined(__x86_64__)
        if (!std::is_constant_evaluated()) {
            uint64_t q;
            uint64_t r;
            __asm__("divq %[d]" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), [d] "rm"(d) : "cc");
            return q;
        }
#endif
        const unsigned __int128 n = (static_cast<unsigned __int128>(hi) << 64) | lo;
        return static_cast<uint64_t>(n / d);
    }
};

} // namespace sim
