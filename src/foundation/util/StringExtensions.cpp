/*
 * Rewrites label text in two independent single passes. The reordering pass keeps the start of the
 * open digit run and closes it at a tag, at any other character or at the end of the text, handing
 * each closed run to the sequence reversal. Reordering keeps the byte length, while escaping adds
 * three bytes per '<'.
 */
#include "foundation/util/StringExtensions.h"

#include "foundation/util/Utf8.h"

#include <vector>

namespace foundation {

namespace {

// The length of the markup tag at `pos` ('<' to the next '>', as the labels read tags), or 0 when none starts there.
std::size_t TagLength(std::string_view text, std::size_t pos) {
    if (text[pos] != '<') {
        return 0;
    }
    // A second '<' before any '>' disqualifies the first: in "<a<b>" position 0 gives 0 and
    // position 2 gives 3.
    const std::size_t end = text.find_first_of("<>", pos + 1);
    return end != std::string_view::npos && text[end] == '>' ? end - pos + 1 : 0;
}

constexpr std::string_view kZeroWidthNonJoiner = "\xE2\x80\x8C";

} // namespace

std::string StringExtensions::EscapeRichText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        result += c;
        if (c == '<') {
            result += kZeroWidthNonJoiner;
        }
    }
    return result;
}

std::string StringExtensions::ReverseNumberWithSeparator(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t runStart = std::string_view::npos;
    const auto flushRun = [&](std::size_t end) {
        if (runStart != std::string_view::npos) {
            result += ReverseNumberSequence(text.substr(runStart, end - runStart));
            runStart = std::string_view::npos;
        }
    };
    for (std::size_t pos = 0; pos < text.size();) {
        if (const std::size_t tag = TagLength(text, pos); tag > 0) {
            // The pending run must be written before the tag to keep the order, so "1,2<b>3,4"
            // becomes "2,1<b>4,3".
            flushRun(pos);
            result.append(text.substr(pos, tag));
            pos += tag;
            continue;
        }
        const Utf8::CodePoint cp = Utf8::Decode(text, pos);
        const bool inRun = cp.value == U',' || cp.value == U'.' || Utf8::IsDecimalDigit(cp.value);
        if (inRun) {
            if (runStart == std::string_view::npos) {
                runStart = pos;
            }
        } else {
            flushRun(pos);
            result.append(text.substr(pos, cp.length));
        }
        pos += cp.length;
    }
    flushRun(text.size());
    return result;
}

std::string StringExtensions::ReverseNumberSequence(std::string_view numSeq) {
    // One comma makes every joiner a comma: "1,234.5" splits into 1, 234 and 5 and returns
    // "5,234,1".
    const char joiner = numSeq.find(',') != std::string_view::npos ? ',' : '.';
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Running one step past the last byte stores the final piece, which is empty after a trailing
    // separator: "5." gives ".5".
    for (std::size_t i = 0; i <= numSeq.size(); ++i) {
        if (i == numSeq.size() || numSeq[i] == ',' || numSeq[i] == '.') {
            pieces.push_back(numSeq.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string result;
    result.reserve(numSeq.size());
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        if (it != pieces.rbegin()) {
            result += joiner;
        }
        result.append(*it);
    }
    return result;
}

} // namespace foundation
