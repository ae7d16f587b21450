#pragma once
#include "engine/render/DrawTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CharStyle {
    bool bold = false;
    float scale = 1;          // font size relative to the label's size (<size=2em> gives 2)
    bool hasColor = false;    // otherwise the label's colour
    gfx::Rgba color;
    bool operator==(const CharStyle&) const = default;
};

// Text with its tags resolved: one style per character; "<br>" and "\n" become '\n'.
struct StyledText {
    std::u32string chars;
    std::vector<unsigned short> styleOf; // index into styles, one per character
    std::vector<CharStyle> styles;
    // The characters without tags, as UTF-8 (what a label shows when copied).
    std::string PlainUtf8() const;
};

// The tags the app's labels use: <b>, <size=Nem>, <size=N> (pixels), <size=N%>, <color=#RRGGBB[AA]>,
// <color=name>, their closing forms and <br>. Anything else stays as literal text.
class RichText {
public:
    static StyledText Parse(std::string_view utf8, bool richText, float baseFontSize);
    // Named colours that <color=...> accepts.
    static bool NamedColor(std::string_view name, gfx::Rgba& out);
};

} // namespace engine
