#include <cstdio>
#include <cstring>

#include "sim/math/F64Vec3.h"

using sim::F64;
using sim::F64Vec2;
using sim::Fixed64;

namespace {

void Row(const char* what, int64_t raw) {
    std::printf("  %-28s raw %21lld  %.9f\n", what, static_cast<long long>(raw), static_cast<double>(F64(raw).Float()));
}

int Demo() {
    std::printf("Q32.32 fixed-point core\n");
    Row("One", Fixed64::One);
    Row("Pi", Fixed64::Pi);
    Row("FromDecimal4(0.57)", F64::FromDecimal4("0.57").Raw);
    Row("Mul(1.5, -2.25)", (F64::FromDecimal4("1.5") * F64::FromDecimal4("-2.25")).Raw);
    Row("DivPrecise(1, 3)", (F64::One / F64::FromInt(3)).Raw);
    Row("DivPrecise(1, 0)", (F64::One / F64()).Raw);
    Row("Sqrt(2)", F64::Sqrt(F64::FromInt(2)).Raw);
    Row("RSqrt(2)", Fixed64::RSqrt(2 * Fixed64::One));
    Row("Sin(1)", F64::Sin(F64::One).Raw);
    Row("Cos(0)", F64::Cos(F64()).Raw);
    Row("Atan2(1, 1)", F64::Atan2(F64::One, F64::One).Raw);
    Row("Atan2(0, -1)", F64::Atan2(F64(), -F64::One).Raw);
    const F64Vec2 n = F64Vec2::Normalize(F64Vec2(F64::FromInt(3), F64::FromInt(4)));
    Row("Normalize(3, 4).x", n.RawX);
    Row("Normalize(3, 4).y", n.RawY);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: pooltool        print what the fixed-point core computes\n");
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "pooltool: unknown argument '%s' (try --help)\n", argv[1]);
        return 2;
    }
    return Demo();
}
