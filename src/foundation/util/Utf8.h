#pragma once

#include <cstddef>
#include <string_view>

namespace foundation::Utf8 {

// One decoded code point and the bytes it took. Malformed input decodes byte by byte as U+FFFD so that
// callers can copy such bytes through unchanged.
struct CodePoint {
    char32_t value;
    std::size_t length;
};

CodePoint Decode(std::string_view text, std::size_t pos);

// Decimal digits of any script in the Basic Multilingual Plane (general category Nd), as the
// UTF-16 based platform counted them: supplementary-plane digits are not digits there.
bool IsDecimalDigit(char32_t c);

// A word character of a regular expression's \w: letters, combining marks, decimal digits and connector
// punctuation, for the scripts this client meets (Latin, Greek, Cyrillic, Hebrew, Arabic and Persian).
bool IsWordChar(char32_t c);

} // namespace foundation::Utf8
