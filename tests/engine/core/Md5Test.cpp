/*
 * Compares Md5::HexUpper with known uppercase digests, the last one for 1000 characters, which
 * spans several of MD5's 64-byte blocks.
 */
#include "engine/core/Md5.h"

#include <gtest/gtest.h>

TEST(Md5Test, KnownDigests) {
    EXPECT_EQ(engine::Md5::HexUpper(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(engine::Md5::HexUpper("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(engine::Md5::HexUpper("The quick brown fox jumps over the lazy dog"),
              "9E107D9D372BB6826BD81D3542A419D6");
    EXPECT_EQ(engine::Md5::HexUpper(std::string(1000, 'a')), "CABE45DCC9AE5B66BA86600CCA6B8BA8");
}
