#pragma once
#include "engine/render/DrawTypes.h"
#include "engine/render/Texture.h"
#include "engine/text/Bidi.h"
#include "engine/text/RichText.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontLibrary;
class GlyphRunCache;
class Renderer;

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextSettings {
    float fontSize = 24; // pixels of the em
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wordWrap = true;
    float boxWidth = 0;  // 0: no wrapping width, alignment against the widest line
    float boxHeight = 0;
    float lineSpacing = 1;
    TextDirection direction = TextDirection::Auto;
    bool richText = true;
    bool operator==(const TextSettings&) const = default;
};

struct PlacedRun {
    TexturePtr texture;
    gfx::RectF rect; // in the box, pixels, origin top-left, y down
    unsigned short style = 0;
};

struct LaidOutText {
    std::vector<PlacedRun> runs;
    std::vector<CharStyle> styles;
    float preferredWidth = 0, preferredHeight = 0;
    // Each line's characters in the order they appear from left to right (brackets of right-to-left runs mirrored).
    std::vector<std::u32string> visualLines;
};

// Lays out a paragraph: tags resolved, lines broken in logical order, each line put in visual order by the
// bidirectional algorithm, each run shaped (HarfBuzz through SDL_ttf) in its own direction.
class TextLayout {
public:
    static LaidOutText Layout(std::string_view text, const TextSettings& settings);
    static LaidOutText Layout(std::string_view text, const TextSettings& settings, FontLibrary& fonts,
                              GlyphRunCache& cache);
    // `boxToRenderer` maps box pixels (origin top-left, y down) to the renderer's pixels.
    static void Draw(Renderer& renderer, const LaidOutText& text, const gfx::Affine& boxToRenderer,
                     gfx::Rgba labelColor);
};

} // namespace engine
