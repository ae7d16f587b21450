/*
 * Evaluates piecewise polynomials in 32-bit fixed point with 30 fraction bits. The top bits of k
 * pick a row of coefficients, and Horner steps built from Qmul30 and Add32 reduce that row to one
 * value. This path uses integers alone, so the same k gives the same bits on different machines.
 * The only mutable state is the handler behind InvalidArgument, which the polynomials never touch.
 */
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

namespace sim {

// Support routines of the fixed-point core: the s2.30 multiply, the polynomial tables and the
// invalid-argument report. Polynomial arguments k are s2.30 values in [0, 1).
class FixedUtil {
public:
    // 1.0 in s2.30. An int32_t in this format covers [-2.0, 2.0), which is why callers scale their
    // arguments first.
    static constexpr int32_t ONE = 1 << 30;

    // Receives (routine name, argument names, argument values). The default handler does nothing.
    using InvalidArgumentHandler =
        std::function<void(std::string_view routine, std::string_view arguments, std::span<const int64_t> values)>;

    // Installs a handler (an empty one restores the silent default) and returns the previous one.
    static InvalidArgumentHandler SetInvalidArgumentHandler(InvalidArgumentHandler handler);
    // Not constexpr: a constexpr routine that reaches this call during constant evaluation fails
    // to compile, so a bad compile-time argument cannot pass silently.
    static void InvalidArgument(std::string_view routine, std::string_view arguments,
                                std::initializer_list<int64_t> values);

    // Adds as unsigned, because a sum past the int32_t range must wrap and signed overflow is
    // undefined.
    static constexpr int32_t Add32(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }

    // The product is formed in 64 bits, where it cannot overflow, and the shift rounds down, so -1
    // times 1 gives -1 rather than 0. The cast keeps the low 32 bits, so the true product must lie
    // in [-2.0, 2.0) to survive.
    static constexpr int32_t Qmul30(int32_t a, int32_t b) {
        return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 30);
    }

    // Gives 64 for zero. For 2^32, which is 1.0 in Q32.32, it gives 31, so Normalise in Fixed64
    // gets offset 0.
    static constexpr int Nlz(uint64_t x) { return std::countl_zero(x); }

    // One row per eighth of [0, 1), highest power first and the constant last. At k = 0 the first
    // row leaves just its constant, 1073741824, which is ONE.
    static constexpr std::array<int32_t, 32> SqrtPoly3Lut8Table = {
        57835763, -133550637, 536857054, 1073741824, //
        43771091, -128445855, 536217068, 1073769530, //
        34067722, -121273511, 534434402, 1073918540, //
        27129178, -113536005, 531547139, 1074279077, //
        22019236, -105917226, 527752485, 1074910452, //
        18161894, -98716852,  523266057, 1075843557, //
        15188335, -92049348,  518277843, 1077088717, //
        12854281, -85939307,  512942507, 1078642770,
    };

    // Sixteen rows of four, so the row index takes one more bit of k than in the eight-row tables.
    static constexpr std::array<int32_t, 64> RSqrtPoly3Lut16Table = {
        -301579590, 401404709, -536857690, 1073741824, //
        -245423010, 391086820, -536203235, 1073727515, //
        -202026137, 374967334, -534189977, 1073642965, //
        -168017146, 355951863, -530632261, 1073420226, //
        -141028602, 335796841, -525604155, 1073001192, //
        -119367482, 315555573, -519290609, 1072343850, //
        -101802870, 295846496, -511911750, 1071422108, //
        -87426328,  277017299, -503685655, 1070223323, //
        -75558212,  259246781, -494811415, 1068745317, //
        -65683680,  242608795, -485462769, 1066993613, //
        -57408255,  227112748, -475787122, 1064979109, //
        -50426484,  212729399, -465907121, 1062716254, //
        -44499541,  199407328, -455923331, 1060221646, //
        -39439007,  187083448, -445917204, 1057513002, //
        -35094980,  175689646, -435953979, 1054608400, //
        -31347269,  165156947, -426085312, 1051525761,
    };

    static constexpr std::array<int32_t, 40> RcpPoly4Lut8Table = {
        796773553, -1045765287, 1072588028, -1073726795, 1073741824, //
        456453183, -884378041,  1042385791, -1071088216, 1073651788, //
        276544830, -708646126,  977216564,  -1060211779, 1072962711, //
        175386455, -559044324,  893798171,  -1039424537, 1071009496, //
        115547530, -440524957,  805500803,  -1010097984, 1067345574, //
        78614874,  -348853503,  720007233,  -974591889,  1061804940, //
        54982413,  -278348465,  641021491,  -935211003,  1054431901, //
        39383664,  -223994590,  569927473,  -893840914,  1045395281,
    };

    // Nine rows: the last one serves k = 1.0 exactly.
    static constexpr std::array<int32_t, 54> AtanPoly5Lut8Table = {
        204464916, 1544566,   -357994250, 1395,       1073741820, 0,         //
        119369854, 56362968,  -372884915, 2107694,    1073588633, 4534,      //
        10771151,  190921163, -440520632, 19339556,   1071365339, 120610,    //
        -64491917, 329189978, -542756389, 57373179,   1064246365, 656900,    //
        -89925028, 390367074, -601765924, 85907899,   1057328034, 1329793,   //
        -80805750, 360696628, -563142238, 60762238,   1065515580, 263159,    //
        -58345538, 276259197, -435975641, -35140679,  1101731779, -5215389,  //
        -36116738, 179244146, -266417331, -183483381, 1166696761, -16608596, //
        0,         0,         0,          0,          0,          843314857,
    };

private:
    // Defined before their first use, so constant evaluation can reach them on every compiler.
    // Horner steps written out (the loop is not unrolled at -O2).
    template <int C> static constexpr int32_t Poly(const int32_t* table, int32_t segment, int32_t k) {
        // The row comes from the top bits, but k is passed whole: the coefficients apply to k
        // itself, not to its distance from the segment's start. For k = 0.3 (raw 322122547), k >>
        // 27 is 2, so with C = 4 the row starts at entry 8.
        return PolySteps(table + segment * C, k, std::make_integer_sequence<int, C - 1>());
    }
    template <int... I>
    static constexpr int32_t PolySteps(const int32_t* row, int32_t k, std::integer_sequence<int, I...>) {
        // The comma fold runs left to right, each step using the y before it. Four coefficients
        // give ((r0 * k + r1) * k + r2) * k + r3; since each multiply rounds down, regrouping the
        // terms could change the low bits.
        int32_t y = row[0];
        ((y = Add32(Qmul30(y, k), row[I + 1])), ...);
        return y;
    }

public:
    // The shift must match the table's row count: k below 2^30 shifted by 27 gives 0 to 7. A
    // negative k, or one of ONE and above, would index outside the table.
    static constexpr int32_t SqrtPoly3Lut8(int32_t k) { return Poly<4>(SqrtPoly3Lut8Table.data(), k >> 27, k); }
    static constexpr int32_t RSqrtPoly3Lut16(int32_t k) { return Poly<4>(RSqrtPoly3Lut16Table.data(), k >> 26, k); }
    static constexpr int32_t RcpPoly4Lut8(int32_t k) { return Poly<5>(RcpPoly4Lut8Table.data(), k >> 27, k); }
    // Here k may equal ONE, because Atan2Div can return a ratio of 1.0; the shift then gives 8,
    // the ninth row.
    static constexpr int32_t AtanPoly5Lut8(int32_t k) { return Poly<6>(AtanPoly5Lut8Table.data(), k >> 27, k); }
};

} // namespace sim
