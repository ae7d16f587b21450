/*
 * Decodes UTF-8 one code point at a time and classifies code points by binary search in constant
 * tables. The decoder reports one byte for malformed input, so a caller stepping by the returned
 * length still advances. The digit and word tests share no state with it, and the word test asks
 * the digit test first. Both tables must stay in ascending order for the searches to work.
 */
#include "foundation/util/Utf8.h"

#include <algorithm>
#include <iterator>

namespace foundation::Utf8 {

// The caller must pass a position inside the text, since the lead byte is read before any bounds
// check.
CodePoint Decode(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return {0xFFFD, 1};
    }
    if (pos + length > text.size()) {
        return {0xFFFD, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            return {0xFFFD, 1};
        }
        // Each continuation byte adds six bits: E2 80 8C goes from 2 to 0x80 and then to 0x200C.
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, values past the Unicode limit and surrogates. For example, C0 80
    // yields 0, below the two-byte minimum of 0x80.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {0xFFFD, 1};
    }
    return {value, length};
}

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// The search finds the first range starting after c, so only the range before it can hold c. For
// 0xB7 that is the one ending at 0xB5, and the answer is false.
bool InRanges(const Range* begin, const Range* end, char32_t c) {
    const Range* it = std::upper_bound(begin, end, c, [](char32_t v, const Range& r) { return v < r.first; });
    return it != begin && c <= std::prev(it)->last;
}

// First code point of each block of ten decimal digits in the Basic Multilingual Plane.
constexpr char32_t kDigitZeros[] = {
    0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66,
    0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50,
    0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10,
};

// Letters, marks and connector punctuation of the scripts above, sorted and disjoint.
constexpr Range kWordRanges[] = {
    {0x0030, 0x0039}, {0x0041, 0x005A}, {0x005F, 0x005F}, {0x0061, 0x007A}, {0x00AA, 0x00AA}, {0x00B5, 0x00B5},
    {0x00BA, 0x00BA}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x02C1}, {0x02C6, 0x02D1}, {0x02E0, 0x02E4},
    {0x0300, 0x0374}, {0x0376, 0x0377}, {0x037A, 0x037D}, {0x037F, 0x037F}, {0x0386, 0x0386}, {0x0388, 0x03F5},
    {0x03F7, 0x0481}, {0x0483, 0x052F}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x05D0, 0x05EA}, {0x05EF, 0x05F2}, {0x0610, 0x061A}, {0x0620, 0x0669}, {0x066E, 0x06D3},
    {0x06D5, 0x06DC}, {0x06DF, 0x06E8}, {0x06EA, 0x06FC}, {0x06FF, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08C9},
    {0x08CA, 0x08E1}, {0x08E3, 0x08FF}, {0x1E00, 0x1FBC}, {0x203F, 0x2040}, {0x2054, 0x2054}, {0xFB50, 0xFD3D},
    {0xFD50, 0xFDC7}, {0xFDF0, 0xFDFB}, {0xFE20, 0xFE2F}, {0xFE33, 0xFE34}, {0xFE4D, 0xFE4F}, {0xFE70, 0xFEFC},
    {0xFF10, 0xFF19}, {0xFF21, 0xFF3A}, {0xFF3F, 0xFF3F}, {0xFF41, 0xFF5A},
};

} // namespace

bool IsDecimalDigit(char32_t c) {
    const char32_t* it = std::upper_bound(std::begin(kDigitZeros), std::end(kDigitZeros), c);
    // The nearest zero at or below c decides: 0x06F5 is 5 above 0x06F0 and passes, while 0x003A is
    // 10 above 0x0030 and fails.
    return it != std::begin(kDigitZeros) && c - *std::prev(it) < 10;
}

bool IsWordChar(char32_t c) {
    return IsDecimalDigit(c) || InRanges(std::begin(kWordRanges), std::end(kWordRanges), c);
}

} // namespace foundation::Utf8
