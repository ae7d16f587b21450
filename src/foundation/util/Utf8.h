#pragma once

#include "base/Utf8.h"

#include <cstddef>
#include <string_view>

namespace foundation::Utf8 {

// The base layer's decoder (base/Utf8.h): one code point and the bytes it took; a malformed part decodes as
// U+FFFD, and callers copy its bytes through unchanged.
using base::Utf8::CodePoint;
using base::Utf8::Decode;

// Decimal digits of any script in the Basic Multilingual Plane (general category Nd), as the
// UTF-16 based platform counted them: supplementary-plane digits are not digits there.
bool IsDecimalDigit(char32_t c);

// A word character of a regular expression's \w: letters, combining marks, decimal digits and connector
// punctuation, for the scripts this client meets (Latin, Greek, Cyrillic, Hebrew, Arabic and Persian).
bool IsWordChar(char32_t c);

} // namespace foundation::Utf8
