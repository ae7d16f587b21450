#pragma once

#include <string>
#include <string_view>

namespace foundation {

// Digit-group reordering for numbers shown inside right-to-left text: the text component lays the groups
// out right to left, so they are stored reversed to read in natural order on screen.
class StringExtensions {
public:
    // Replaces every maximal run of decimal digits (any script), "," and "." with ReverseNumberSequence of it.
    // Markup tags ("<size=2.1em>") are copied unchanged: only the text between them is reordered.
    static std::string ReverseNumberWithSeparator(std::string_view text);

    // Text from outside (player names, server messages) made safe for a rich-text label: a zero-width
    // non-joiner after every '<' keeps it from opening a tag, and the label shows the text as written.
    static std::string EscapeRichText(std::string_view text);

    // Splits at every "," and "." and joins the pieces in reverse order with "," when the run holds one,
    // otherwise with ".".
    static std::string ReverseNumberSequence(std::string_view numSeq);
};

} // namespace foundation
