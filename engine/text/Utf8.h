#pragma once
#include <string>
#include <string_view>

namespace engine::Utf8 {

// Malformed sequences become U+FFFD, so text from outside never stops the layout.
std::u32string Decode(std::string_view utf8);
std::string Encode(std::u32string_view text);
void Append(std::string& out, char32_t c);

} // namespace engine::Utf8
