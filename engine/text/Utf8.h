#pragma once

#include "base/Utf8.h"

// The base layer's UTF-8 (base/Utf8.h) for text layout: malformed sequences become U+FFFD, so text from outside
// never stops the layout.
namespace engine::Utf8 {

using base::Utf8::Append;
using base::Utf8::Decode;
using base::Utf8::Encode;

} // namespace engine::Utf8
