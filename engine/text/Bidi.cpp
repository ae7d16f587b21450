/*
 * Resolves the direction of a paragraph's characters with FriBidi and orders a line of them for
 * display. Resolve runs once on the whole paragraph, adjusting the character types of number
 * separators before the levels are computed. VisualOrder then takes those levels for one line at a
 * time and works on a copy, so the same paragraph can serve each of its lines. The two steps share
 * no state beyond the Paragraph passed between them.
 */
#include "engine/text/Bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace engine {
namespace {

// Besides plain spaces, isolate marks, explicit embedding marks and boundary neutrals count, so an
// invisible mark at the end of a line does not stop the trailing whitespace scan.
bool IsWhitespaceType(FriBidiCharType t) {
    return t == FRIBIDI_TYPE_WS || t == FRIBIDI_TYPE_LRI || t == FRIBIDI_TYPE_RLI || t == FRIBIDI_TYPE_FSI ||
           t == FRIBIDI_TYPE_PDI || FRIBIDI_IS_EXPLICIT_OR_BN(t);
}

} // namespace

// Covers ASCII, Arabic-Indic, extended Arabic-Indic, NKo, Devanagari and fullwidth digits.
// Separators between digits of other scripts keep their standard types.
bool Bidi::IsDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9) ||
           (c >= 0x07C0 && c <= 0x07C9) || (c >= 0x0966 && c <= 0x096F) || (c >= 0xFF10 && c <= 0xFF19);
}

bool Bidi::IsRtlLetter(char32_t c) {
    const FriBidiCharType t = fribidi_get_bidi_type(c);
    return t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL;
}

char32_t Bidi::Mirror(char32_t c) {
    // Preset to the input, though the return value decides: "(" gives ")", while a letter comes
    // back unchanged.
    FriBidiChar m = c;
    return fribidi_get_mirror_char(c, &m) ? m : c;
}

Bidi::Paragraph Bidi::Resolve(std::u32string_view text, TextDirection direction) {
    Paragraph p;
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    p.levels.assign(text.size(), 0);
    if (n == 0) {
        p.rightToLeft = direction == TextDirection::RightToLeft;
        return p;
    }
    std::vector<FriBidiChar> chars(text.begin(), text.end());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());

    bool rtl = direction == TextDirection::RightToLeft;
    if (direction == TextDirection::Auto) {
        // The first strong letter decides (rules P2, P3); a text without one reads left to right.
        rtl = fribidi_get_par_direction(types.data(), n) == FRIBIDI_PAR_RTL;
    }
    p.rightToLeft = rtl;
    // The number rule applies where the number stands among right-to-left text: the last strong letter before it
    // (or, with none, the paragraph) is right to left. Among Latin text ("127.0.0.1", "v1.2") the standard rules hold.
    bool rtlContext = rtl;
    for (size_t i = 0; i < text.size();) {
        const FriBidiCharType t = types[i];
        if (t == FRIBIDI_TYPE_LTR) {
            rtlContext = false;
        } else if (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL) {
            rtlContext = true;
        }
        if (!rtlContext || (!IsDigit(text[i]) && text[i] != U',' && text[i] != U'.')) {
            ++i;
            continue;
        }
        // Takes the whole run of digits and separators at once. In right-to-left context "1,234.5"
        // is one run of seven characters, and its "," and "." become right-to-left letters.
        size_t end = i;
        bool hasDigit = false;
        while (end < text.size() && (IsDigit(text[end]) || text[end] == U',' || text[end] == U'.')) {
            hasDigit = hasDigit || IsDigit(text[end]);
            ++end;
        }
        // A run of separators alone, such as "...", keeps its standard types.
        if (hasDigit) {
            for (size_t k = i; k < end; ++k) {
                if (text[k] == U',' || text[k] == U'.') {
                    types[k] = FRIBIDI_TYPE_RTL;
                }
            }
        }
        i = end;
    }
    FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    std::vector<FriBidiLevel> levels(text.size());
    // Zero means failure. Each character then gets the paragraph level, so the text is shown
    // wholly in one direction.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0) {
        std::fill(p.levels.begin(), p.levels.end(), rtl ? 1 : 0);
        return p;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        p.levels[i] = static_cast<uint8_t>(levels[i]);
    }
    return p;
}

std::vector<int> Bidi::VisualOrder(std::u32string_view text, const Paragraph& p, int begin, int end) {
    // The range must lie within the text, with begin not above end. The levels are copied because
    // the changes below hold for this line only.
    std::vector<uint8_t> lv(p.levels.begin() + begin, p.levels.begin() + end);
    const uint8_t base = p.rightToLeft ? 1 : 0;
    // L1: trailing whitespace of the line takes the paragraph level.
    for (int i = end - 1; i >= begin; --i) {
        if (!IsWhitespaceType(fribidi_get_bidi_type(text[i]))) {
            break;
        }
        lv[i - begin] = base;
    }
    std::vector<int> order(static_cast<size_t>(end - begin));
    for (int i = begin; i < end; ++i) {
        order[i - begin] = i;
    }
    if (lv.empty()) {
        return order;
    }
    uint8_t highest = *std::max_element(lv.begin(), lv.end());
    // Stays 255 when no level is odd, so the loop below does not run and purely left-to-right text
    // keeps its logical order.
    uint8_t lowestOdd = 255;
    for (uint8_t l : lv) {
        if (l % 2 == 1) {
            lowestOdd = std::min(lowestOdd, l);
        }
    }
    // L2: from the highest level down to the lowest odd level, reverse every run at that level or above.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < lv.size();) {
            if (lv[i] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < lv.size() && lv[j] >= level) {
                ++j;
            }
            std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j));
            // The levels move with the indices, so lv[i] remains the level of the character at
            // order[i].
            std::reverse(lv.begin() + static_cast<long>(i), lv.begin() + static_cast<long>(j));
            i = j;
        }
    }
    return order;
}

} // namespace engine
