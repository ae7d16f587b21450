#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class TextDirection { Auto, LeftToRight, RightToLeft };

// Unicode bidirectional levels of one paragraph (FriBidi, UAX #9) with this app's number rule: in right-to-left text
// (the last strong letter before the number, or else the paragraph, is right to left) the "," and "." inside a run of
// digits count as right-to-left letters, so the digit groups of a number are shown from right to left, one group at
// a time, as the original text component showed them.
// `StringExtensions.ReverseNumberWithSeparator` reverses the groups beforehand, so its output reads in natural order.
class Bidi {
public:
    struct Paragraph {
        bool rightToLeft = false;
        std::vector<uint8_t> levels; // one per character
    };
    // Auto: the direction of the first strong letter (left to right without one).
    static Paragraph Resolve(std::u32string_view text, TextDirection direction);
    // Visual order of the logical range [begin, end) of a resolved paragraph (rules L1 and L2): result[i] is the
    // logical index shown at visual position i, left to right.
    static std::vector<int> VisualOrder(std::u32string_view text, const Paragraph& paragraph, int begin, int end);
    static bool IsDigit(char32_t c);
    static bool IsRtlLetter(char32_t c);
    // The mirrored form of a bracket in a right-to-left run, or the character itself.
    static char32_t Mirror(char32_t c);
};

} // namespace engine
