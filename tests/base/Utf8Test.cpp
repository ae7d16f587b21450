#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Utf8 = base::Utf8;

namespace {

constexpr char32_t R = Utf8::Replacement;

TEST(BaseUtf8, EachMaximalIllFormedPartIsOneReplacement) {
    struct Case {
        std::string bytes;
        std::u32string decoded;
    };
    const Case cases[] = {
        {"a\xff\xc3", {U'a', R, R}},
        {"\xe0\x80\x80", {R, R, R}},         // overlong: E0 takes only A0..BF next
        {"\xc0\x80", {R, R}},                // C0 and C1 start nothing
        {"\xed\xa0\x80", {R, R, R}},         // a surrogate
        {"\xf4\x90\x80\x80", {R, R, R, R}},  // above U+10FFFF
        {"\xf0\x9f\x98", {R}},               // a true start cut off at the end: one part
        {"\xe2\x82" "a", {R, U'a'}},         // the letter after a cut-off sequence is kept
        {"\xe2" "a\xe2\x82\xac", {R, U'a', U'€'}},
        {"\x80\xbf", {R, R}},                // continuation bytes alone
        {"\xf0\x9f\x98\x80 \xd8\xb3", {U'😀', U' ', U'س'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::Decode(c.bytes), c.decoded) << testing::PrintToString(c.bytes);
    }
}

// Callers that copy the bytes of each code point through (the digit and query helpers) get the input back, and
// every valid code point is read as itself.
TEST(BaseUtf8, CodePointsCoverTheBytesAndValidOnesEncodeBackToThem) {
    std::mt19937 rng(12);
    const std::vector<std::string> pieces = {"a", "7", ",", "\xd8\xb3", "\xdb\xb1", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                             "\x80", "\xc3", "\xe2\x82", "\xf0\x9f", "\xff", "\xed\xa0\x80"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int n = static_cast<int>(rng() % 12); n > 0; --n) {
            text += pieces[rng() % pieces.size()];
        }
        std::string copied;
        for (std::size_t pos = 0; pos < text.size();) {
            const Utf8::CodePoint cp = Utf8::Decode(text, pos);
            ASSERT_GE(cp.length, 1u);
            ASSERT_LE(pos + cp.length, text.size());
            const std::string bytes = text.substr(pos, cp.length);
            if (cp.value != R) {
                std::string again;
                Utf8::Append(again, cp.value);
                EXPECT_EQ(again, bytes);
            }
            copied += bytes;
            pos += cp.length;
        }
        EXPECT_EQ(copied, text);
    }
}

TEST(BaseUtf8, EncodeWritesEveryPlane) {
    EXPECT_EQ(Utf8::Encode(U"a\u00e9\u06f1\U0001F600"), "a\xc3\xa9\xdb\xb1\xf0\x9f\x98\x80");
    EXPECT_EQ(Utf8::Encode(Utf8::Decode("سکه ✓")), "سکه ✓");
}

} // namespace
