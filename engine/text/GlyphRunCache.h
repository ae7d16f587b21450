#pragma once
#include "engine/render/Texture.h"

#include <list>
#include <string>
#include <unordered_map>

namespace engine {

class FontLibrary;

// Shaped runs of one face, size and direction: their measured width and, once drawn, their picture.
// Measuring and drawing the same run again costs one hash lookup.
class GlyphRunCache {
public:
    struct Key {
        int face = 0;
        bool bold = false;
        int pixelSize = 16;
        bool rightToLeft = false;
        std::string utf8;
    };
    struct Run {
        int width = 0, height = 0;
        int ascent = 0, lineSkip = 0;
        TexturePtr texture; // white glyphs on transparent; tinted when drawn
        bool rendered = false;
    };

    static GlyphRunCache& Shared();
    explicit GlyphRunCache(size_t capacity = 4096) : capacity_(capacity) {}

    // Measures (shapes) the run; the picture is made on the first Picture().
    const Run& Measure(FontLibrary& fonts, const Key& key);
    const Run& Picture(FontLibrary& fonts, const Key& key);
    void Clear();
    size_t Size() const { return map_.size(); }
    // Runs shaped since the last Clear (tests of the cache).
    size_t ShapeCount() const { return shapes_; }

private:
    Run& Entry(FontLibrary& fonts, const Key& key, bool picture);
    size_t capacity_;
    std::list<std::string> lru_;
    struct Slot {
        Run run;
        std::list<std::string>::iterator pos;
    };
    std::unordered_map<std::string, Slot> map_;
    size_t shapes_ = 0;
};

} // namespace engine
