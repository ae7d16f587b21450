/*
 * Converts between UTF-8 bytes and code points. The whole-text Decode calls the single-step one
 * and moves on by the length it reports, which is at least 1, so the loop ends on any input.
 * Encode goes the other way through Append.
 */
#include "base/Utf8.h"

namespace base::Utf8 {

CodePoint Decode(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return {lead, 1};
    }
    // The well-formed sequences: the length, the lead's bits, and the range of the second byte (the others are
    // 80..BF). The ranges keep out overlong forms, surrogates and values above U+10FFFF.
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {Replacement, 1};
    }
    // Each further byte adds six bits: E2 82 AC starts at 2, becomes 0x82 and ends as 0x20AC.
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size()) {
            return {Replacement, i};
        }
        const unsigned char next = byte(pos + i);
        if (next < low || next > high) {
            // The offending byte is not counted, so it is decoded afresh: E2 82 41 gives one
            // U+FFFD of length 2 and then 'A'.
            return {Replacement, i};
        }
        // Only the second byte has a narrowed range; later ones may be any continuation byte.
        low = 0x80, high = 0xBF;
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

std::u32string Decode(std::string_view utf8) {
    std::u32string out;
    // A code point takes at least one byte, so this is enough for any input.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const CodePoint cp = Decode(utf8, pos);
        out.push_back(cp.value);
        pos += cp.length;
    }
    return out;
}

// Picks the shortest form by value, one to four bytes. The lead byte takes the top bits and each
// later byte six more: 0xE9 becomes C3 A9.
void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) {
        Append(out, c);
    }
    return out;
}

} // namespace base::Utf8
