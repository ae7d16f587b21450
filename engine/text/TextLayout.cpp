/*
 * Turns a label string into positioned glyph pictures and draws them. The tags are resolved first,
 * then the text is split at newlines; each paragraph gets its bidi levels and per-character font
 * choices, is broken into lines in logical order, and each line is emitted in visual order as runs
 * starting at x = 0. Alignment comes last, because it needs the widest line and the total height.
 * Measuring and rendering both go through the glyph run cache, and drawing only transforms and
 * tints the finished runs.
 */
#include "engine/text/TextLayout.h"

#include "engine/render/Renderer.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphRunCache.h"
#include "engine/text/Utf8.h"

#include <SDL2/SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct CharAttr {
    int face = 0;
    bool bold = false;
    int px = 16;
    bool rtl = false;
    unsigned short style = 0;
    // Style counts even where the font is the same, because a placed run carries a single style
    // and is tinted as a whole.
    bool SameRun(const CharAttr& o) const {
        return face == o.face && bold == o.bold && px == o.px && rtl == o.rtl && style == o.style;
    }
};

// Blanks, joiners and combining marks take the face of a neighbour. Choosing a face for them on
// their own could split a run in the middle of a word and break its shaping.
bool Inherits(char32_t c) {
    const FriBidiCharType t = fribidi_get_bidi_type(c);
    return c == U' ' || c == 0x200C || c == 0x200D || c == 0x200B || t == FRIBIDI_TYPE_NSM || t == FRIBIDI_TYPE_BN ||
           t == FRIBIDI_TYPE_WS;
}

// Marks and embeddings that steer the bidi order without a glyph of their own.
bool IsBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsBreakAfter(char32_t c) { return c == U' ' || c == 0x200B || c == U'\t'; }

class ParagraphLayout {
public:
    ParagraphLayout(const StyledText& st, size_t begin, size_t end, const TextSettings& s, FontLibrary& fonts,
                    GlyphRunCache& cache)
        : settings_(s), fonts_(fonts), cache_(cache),
          text_(std::u32string_view(st.chars).substr(begin, end - begin)) {
        para_ = Bidi::Resolve(text_, s.direction);
        attrs_.resize(text_.size());
        // A first pass copies the face of the preceding character onto inheriting ones, and a
        // second, backward pass fills those at the start from the character after them. Faces
        // found as -1, 0, 1, 1 thus end as 0, 0, 1, 1, and a paragraph of blanks alone gets face
        // 0.
        int lastFace = -1;
        std::vector<int> faces(text_.size(), -1);
        for (size_t i = 0; i < text_.size(); ++i) {
            if (!Inherits(text_[i])) {
                faces[i] = fonts_.FaceFor(text_[i]);
                lastFace = faces[i];
            } else {
                faces[i] = lastFace;
            }
        }
        int nextFace = 0;
        for (size_t i = text_.size(); i-- > 0;) {
            if (faces[i] < 0) {
                faces[i] = nextFace;
            } else {
                nextFace = faces[i];
            }
        }
        for (size_t i = 0; i < text_.size(); ++i) {
            const unsigned short si = st.styleOf[begin + i];
            const CharStyle& cs = st.styles[si];
            // Size 24 at scale 0.5 gives 12 pixels; the lower bound of 1 covers a scale of 0. An
            // odd bidi level means right to left.
            attrs_[i] = {faces[i], cs.bold, std::max(1, static_cast<int>(std::lround(s.fontSize * cs.scale))),
                         (para_.levels[i] & 1) != 0, si};
        }
    }

    // Adds up the widths of the runs in [a, b), in logical order. Runs are split by attributes and
    // level as in EmitLine, so the ranges measured here match the way text is later drawn.
    float Width(size_t a, size_t b) {
        float w = 0;
        for (size_t i = a; i < b;) {
            size_t j = i + 1;
            while (j < b && attrs_[j].SameRun(attrs_[i]) && para_.levels[j] == para_.levels[i]) {
                ++j;
            }
            w += static_cast<float>(cache_.Measure(fonts_, KeyFor(i, j)).width);
            i = j;
        }
        return w;
    }

    // Logical line ranges, trailing blanks excluded.
    std::vector<std::pair<size_t, size_t>> Lines() {
        std::vector<std::pair<size_t, size_t>> lines;
        const bool wrap = settings_.wordWrap && settings_.boxWidth > 0;
        size_t lineStart = 0;
        float lineWidth = 0;
        size_t i = 0;
        while (i < text_.size()) {
            // A token is a word plus the blanks after it. The word alone decides whether it fits,
            // but its blanks count towards what follows.
            size_t wordEnd = i;
            while (wordEnd < text_.size() && !IsBreakAfter(text_[wordEnd])) {
                ++wordEnd;
            }
            size_t tokenEnd = wordEnd;
            while (tokenEnd < text_.size() && IsBreakAfter(text_[tokenEnd])) {
                ++tokenEnd;
            }
            // The first token of a line is not tested, so a word wider than the box gets a line to
            // itself and overflows.
            if (wrap && i > lineStart) {
                const float trimmed = Width(i, wordEnd);
                // In a box of 100, a line at 60 accepts a word of 38. If its blank adds 5, the
                // line stands at 103 and the next word moves down. The half pixel absorbs
                // rounding.
                if (lineWidth + trimmed > settings_.boxWidth + 0.5f) {
                    lines.emplace_back(lineStart, Trim(lineStart, i));
                    lineStart = i;
                    lineWidth = 0;
                }
            }
            lineWidth += wrap ? Width(i, tokenEnd) : 0;
            i = tokenEnd;
        }
        // Runs for an empty paragraph too, giving the range {0, 0}, so a blank line still takes up
        // height.
        lines.emplace_back(lineStart, Trim(lineStart, text_.size()));
        return lines;
    }

    size_t Trim(size_t a, size_t b) const {
        while (b > a && IsBreakAfter(text_[b - 1])) {
            --b;
        }
        return b;
    }

    // Reads the attributes of the first character only, so [a, b) must be a single run. Style is
    // left out of the key: the pictures are white, so the same word in two colours shares one
    // cache entry.
    GlyphRunCache::Key KeyFor(size_t a, size_t b) const {
        GlyphRunCache::Key k;
        const CharAttr& at = attrs_[a];
        k.face = at.face;
        k.bold = at.bold;
        k.pixelSize = at.px;
        k.rightToLeft = at.rtl;
        k.utf8 = Utf8::Encode(text_.substr(a, b - a));
        return k;
    }

    // Appends one line's runs to `out`, left to right from x = 0; Layout shifts them afterwards,
    // using `firstRun` to find where the line begins.
    void EmitLine(size_t a, size_t b, float top, LaidOutText& out, float& lineWidth, float& lineHeight,
                  size_t& firstRun) {
        firstRun = out.runs.size();
        const std::vector<int> order = Bidi::VisualOrder(text_, para_, static_cast<int>(a), static_cast<int>(b));
        struct Pending {
            size_t from, to;
            const GlyphRunCache::Run* run;
            unsigned short style;
        };
        std::vector<Pending> runs;
        std::u32string visual;
        for (size_t v = 0; v < order.size();) {
            const size_t first = static_cast<size_t>(order[v]);
            const bool rtl = (para_.levels[first] & 1) != 0;
            size_t w = v + 1;
            size_t last = first;
            while (w < order.size()) {
                const size_t next = static_cast<size_t>(order[w]);
                // Logical indices fall along a right-to-left run and rise along a left-to-right
                // one. A visual order of 5, 4, 3 at level 1 becomes the logical range [3, 6),
                // which is what the shaper is given.
                const bool contiguous = rtl ? next + 1 == last : next == last + 1;
                if (!contiguous || para_.levels[next] != para_.levels[first] || !attrs_[next].SameRun(attrs_[first])) {
                    break;
                }
                last = next;
                ++w;
            }
            const size_t from = std::min(first, last), to = std::max(first, last) + 1;
            for (size_t k = v; k < w; ++k) {
                const char32_t c = text_[static_cast<size_t>(order[k])];
                visual.push_back(rtl ? Bidi::Mirror(c) : c);
            }
            runs.push_back({from, to, &cache_.Picture(fonts_, KeyFor(from, to)), attrs_[first].style});
            v = w;
        }
        // All runs of a line share one baseline, set by the largest ascent: a run with ascent 10
        // on a line with ascent 18 is placed 8 pixels lower.
        int ascent = 0, skip = 0;
        for (const auto& r : runs) {
            ascent = std::max(ascent, r.run->ascent);
            skip = std::max(skip, r.run->lineSkip);
        }
        // A line without runs takes its height from the primary face at the label's base size; if
        // that does not open, the height is 0.
        if (runs.empty()) {
            if (TTF_Font* f = fonts_.Get(0, false, std::max(1, static_cast<int>(std::lround(settings_.fontSize))))) {
                ascent = TTF_FontAscent(f);
                skip = TTF_FontLineSkip(f);
            }
        }
        float x = 0;
        for (const auto& r : runs) {
            PlacedRun p;
            p.texture = r.run->texture;
            p.rect = {x, top + static_cast<float>(ascent - r.run->ascent), static_cast<float>(r.run->width),
                      static_cast<float>(r.run->height)};
            p.style = r.style;
            x += static_cast<float>(r.run->width);
            // A run without a picture is not stored, but its width has already moved x on, so its
            // neighbours keep their places.
            if (p.texture) {
                out.runs.push_back(std::move(p));
            }
        }
        lineWidth = x;
        lineHeight = static_cast<float>(skip) * settings_.lineSpacing;
        out.visualLines.push_back(std::move(visual));
    }

private:
    // These references and the text view point into the caller's objects, which must outlive this
    // layout.
    const TextSettings& settings_;
    FontLibrary& fonts_;
    GlyphRunCache& cache_;
    std::u32string_view text_;
    Bidi::Paragraph para_;
    std::vector<CharAttr> attrs_;
};

} // namespace

LaidOutText TextLayout::Layout(std::string_view text, const TextSettings& settings) {
    return Layout(text, settings, FontLibrary::Shared(), GlyphRunCache::Shared());
}

LaidOutText TextLayout::Layout(std::string_view text, const TextSettings& s, FontLibrary& fonts,
                               GlyphRunCache& cache) {
    LaidOutText out;
    StyledText st = RichText::Parse(text, s.richText, s.fontSize);
    // A character no face draws (an emoji) would show the primary face's missing-glyph shape, which in FreeFarsi
    // looks like a letter: it takes no room instead.
    for (char32_t& c : st.chars) {
        // Replacing in place keeps the characters in step with their style indices. The zero-width
        // space also counts as a blank in IsBreakAfter, so a line may break there.
        if (c > 0x7F && !Inherits(c) && !IsBidiControl(c) && !fonts.Provides(c)) {
            c = 0x200B;
        }
    }
    out.styles = st.styles;
    struct Line {
        size_t firstRun, endRun;
        float width;
    };
    std::vector<Line> lines;
    float top = 0;
    size_t begin = 0;
    // The `<=` gives a final empty paragraph after a trailing newline: "a\n" makes two lines, and
    // empty text makes one.
    while (begin <= st.chars.size()) {
        size_t end = st.chars.find(U'\n', begin);
        if (end == std::u32string::npos) {
            end = st.chars.size();
        }
        ParagraphLayout para(st, begin, end, s, fonts, cache);
        for (const auto& [a, b] : para.Lines()) {
            float w = 0, h = 0;
            size_t first = 0;
            para.EmitLine(a, b, top, out, w, h, first);
            lines.push_back({first, out.runs.size(), w});
            top += h;
            out.preferredWidth = std::max(out.preferredWidth, w);
        }
        begin = end + 1;
    }
    out.preferredHeight = top;
    const float boxW = s.boxWidth > 0 ? s.boxWidth : out.preferredWidth;
    for (const Line& l : lines) {
        float dx = 0;
        if (s.horizontal == HorizontalAlign::Center) {
            // Rounding down keeps the runs on whole pixels: a line of 50 in a box of 101 starts at
            // 25, not 25.5.
            dx = std::floor((boxW - l.width) * 0.5f);
        } else if (s.horizontal == HorizontalAlign::Right) {
            dx = boxW - l.width;
        }
        for (size_t i = l.firstRun; i < l.endRun; ++i) {
            out.runs[i].rect.x += dx;
        }
    }
    float dy = 0;
    // Without a box height there is nothing to align against, so the text stays at the top. Text
    // taller than its box gets a negative offset and spills over the upper edge.
    if (s.boxHeight > 0) {
        if (s.vertical == VerticalAlign::Middle) {
            dy = std::floor((s.boxHeight - top) * 0.5f);
        } else if (s.vertical == VerticalAlign::Bottom) {
            dy = s.boxHeight - top;
        }
    }
    for (auto& r : out.runs) {
        r.rect.y += dy;
    }
    return out;
}

void TextLayout::Draw(Renderer& renderer, const LaidOutText& text, const gfx::Affine& m, gfx::Rgba label) {
    for (const PlacedRun& r : text.runs) {
        const CharStyle& cs = text.styles[r.style];
        gfx::Rgba c = label;
        if (cs.hasColor) {
            c = cs.color;
            // A tag's colour replaces the label's, but the label's alpha still applies, so fading
            // the label fades its coloured words as well.
            c.a *= label.a;
        }
        const gfx::Vec2 corners[4] = {m.Apply({r.rect.x, r.rect.y}), m.Apply({r.rect.x + r.rect.w, r.rect.y}),
                                      m.Apply({r.rect.x + r.rect.w, r.rect.y + r.rect.h}),
                                      m.Apply({r.rect.x, r.rect.y + r.rect.h})};
        renderer.DrawQuad(r.texture.get(), corners, {0, 0, 1, 1}, c);
    }
}

} // namespace engine
