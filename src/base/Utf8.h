#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one UTF-8 decoder of the client. Text from outside never stops a reader: each maximal ill-formed part of a
// sequence (the longest start of a valid sequence, or else one byte) decodes as one U+FFFD, the way the Unicode
// standard recommends, and decoding goes on with the next byte. The bytes of such a part are never the start of a
// valid sequence, so a caller that copies the bytes of each code point through keeps malformed text as it was.
namespace base::Utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

// One decoded code point at `pos` (< text.size()) and the bytes it took (at least one).
struct CodePoint {
    char32_t value;
    std::size_t length;
};

CodePoint Decode(std::string_view text, std::size_t pos);

// Every code point of `utf8`.
std::u32string Decode(std::string_view utf8);

std::string Encode(std::u32string_view text);
void Append(std::string& out, char32_t c);

} // namespace base::Utf8
