/*
 * Turns a label's marked-up string into plain characters plus a style for each one. The parser
 * walks the decoded text with one current style and a stack of open tags, and stamps the current
 * style on each character it puts out. Equal styles are stored once and referred to by index. A
 * tag that is not recognised, or whose value does not parse, comes out as ordinary characters, so
 * malformed markup shows up in the label instead of failing.
 */
#include "engine/text/RichText.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cctype>

namespace engine {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The number must use up the whole string and lie in [0, 1000), so "12px", "-1" and "1000" are
// refused. A parsed NaN fails both comparisons and is refused too.
bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) {
        return false;
    }
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0 && out < 1000;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The caller has already checked the leading '#', so only the length and digits are tested here.
// "#FF8000" gives 255, 128, 0 and keeps the preset alpha of 255.
bool ParseHexColor(std::string_view s, gfx::Rgba& out) {
    if (s.size() != 7 && s.size() != 9) {
        return false;
    }
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        const int hi = Hex(s[1 + 2 * i]), lo = Hex(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        v[i] = hi * 16 + lo;
    }
    out = gfx::Rgba::FromBytes(v[0], v[1], v[2], v[3]);
    return true;
}

} // namespace

// Matching ignores case, and `out` is left untouched when the name is unknown.
bool RichText::NamedColor(std::string_view name, gfx::Rgba& out) {
    struct Named {
        const char* name;
        gfx::Rgba color;
    };
    static const Named table[] = {
        {"yellow", {1, 0.92f, 0.016f, 1}}, {"green", {0, 1, 0, 1}},    {"red", {1, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},           {"black", {0, 0, 0, 1}},    {"blue", {0, 0, 1, 1}},
        {"cyan", {0, 1, 1, 1}},            {"orange", {1, 0.5f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
    };
    const std::string n = Lower(name);
    for (const auto& e : table) {
        if (n == e.name) {
            out = e.color;
            return true;
        }
    }
    return false;
}

std::string StyledText::PlainUtf8() const { return Utf8::Encode(chars); }

StyledText RichText::Parse(std::string_view utf8, bool richText, float baseFontSize) {
    StyledText out;
    auto styleIndex = [&](const CharStyle& s) -> unsigned short {
        for (size_t i = 0; i < out.styles.size(); ++i) {
            if (out.styles[i] == s) {
                return static_cast<unsigned short>(i);
            }
        }
        out.styles.push_back(s);
        return static_cast<unsigned short>(out.styles.size() - 1);
    };
    // Each open tag pushes a whole style; closing a kind pops back to the style before its latest opening.
    std::vector<std::pair<char, CharStyle>> open;
    CharStyle current;
    auto put = [&](char32_t c) {
        out.chars.push_back(c == '\r' ? U'\n' : c);
        out.styleOf.push_back(styleIndex(current));
    };
    auto close = [&](char kind) {
        // Searches from the innermost tag outwards and restores only the attribute of that kind,
        // so badly nested tags work: in "<b><color=red>x</b>y" the y is red and not bold. The
        // later tag stays on the stack and can still be closed.
        for (size_t i = open.size(); i-- > 0;) {
            if (open[i].first == kind) {
                // Restore the attribute from before that tag and keep later tags' other attributes.
                const CharStyle before = open[i].second;
                if (kind == 'b') {
                    current.bold = before.bold;
                } else if (kind == 's') {
                    current.scale = before.scale;
                } else {
                    current.hasColor = before.hasColor;
                    current.color = before.color;
                }
                open.erase(open.begin() + static_cast<long>(i));
                return true;
            }
        }
        return true; // a stray closing tag is dropped
    };
    auto tryTag = [&](std::string_view tag) -> bool {
        const std::string t = Lower(tag);
        if (t == "br") {
            put(U'\n');
            return true;
        }
        if (t == "b") {
            open.emplace_back('b', current);
            current.bold = true;
            return true;
        }
        if (t == "/b") {
            return close('b');
        }
        if (t == "/size") {
            return close('s');
        }
        if (t == "/color") {
            return close('c');
        }
        if (t.rfind("size=", 0) == 0) {
            std::string_view v = std::string_view(tag).substr(5);
            float f = 0;
            float scale;
            // With a base size of 24, "2em" gives 2, "50%" gives 0.5 and "12" gives 12 / 24 = 0.5.
            // A bare pixel size needs a positive base to divide by; without one the tag stays
            // literal.
            if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "em" && ParseFloat(v.substr(0, v.size() - 2), f)) {
                scale = f;
            } else if (v.size() > 1 && v.back() == '%' && ParseFloat(v.substr(0, v.size() - 1), f)) {
                scale = f / 100.f;
            } else if (ParseFloat(v, f) && baseFontSize > 0) {
                scale = f / baseFontSize;
            } else {
                return false;
            }
            open.emplace_back('s', current);
            // Replaces the scale rather than multiplying it, so a 2em tag inside another 2em tag
            // still gives 2.
            current.scale = scale;
            return true;
        }
        if (t.rfind("color=", 0) == 0) {
            std::string_view v = std::string_view(tag).substr(6);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
                v = v.substr(1, v.size() - 2);
            }
            gfx::Rgba c;
            if (!(v.size() > 0 && v[0] == '#' ? ParseHexColor(v, c) : NamedColor(v, c))) {
                return false;
            }
            // Pushed only once the value has parsed, so a refused tag leaves nothing on the stack
            // for a later closing tag to match.
            open.emplace_back('c', current);
            current.hasColor = true;
            current.color = c;
            return true;
        }
        return false;
    };

    const std::u32string chars = Utf8::Decode(utf8);
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (richText && c == U'<') {
            const size_t end = chars.find(U'>', i + 1);
            // Allows at most 62 characters between the brackets, which keeps a lone '<' from
            // taking in a long stretch of text.
            if (end != std::u32string::npos && end - i < 64) {
                const std::string tag = Utf8::Encode(std::u32string_view(chars).substr(i + 1, end - i - 1));
                if (tryTag(tag)) {
                    i = end;
                    continue;
                }
            }
        }
        // After a refused tag only the '<' is put out and scanning goes on at the next character,
        // so in "1 < <b>2" the second '<' still opens a bold tag.
        put(c);
    }
    // Text that yields no characters still gets one default style, so the style table is not
    // empty.
    if (out.styles.empty()) {
        out.styles.push_back(CharStyle{});
    }
    return out;
}

} // namespace engine
