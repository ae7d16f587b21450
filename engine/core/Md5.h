/*
 * Declares MD5 hashing of a byte string, as 16 raw bytes or as hexadecimal text.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Md5 {
public:
    static std::array<uint8_t, 16> Digest(std::string_view bytes);
    // 32 upper-case hexadecimal digits.
    static std::string HexUpper(std::string_view bytes);
};

} // namespace engine
