/*
 * Turns a piece of text in one font, size and direction into its measured size and, on request, a
 * white texture, and remembers both. Measuring and picturing share one lookup, which uses a hash
 * map to find a run and a list ordered by last use to choose what to drop. A reference handed out
 * stays valid until its entry is evicted or the cache is cleared.
 */
#include "engine/text/GlyphRunCache.h"

#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"

#include <SDL2/SDL_ttf.h>

namespace engine {
namespace {

bool HasArabicScript(const std::string& utf8) {
    for (char32_t c : Utf8::Decode(utf8)) {
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFEFF)) {
            return true;
        }
    }
    return false;
}

// The same opened font serves runs of both directions and keeps its last settings, so this must
// run before each measurement and each rendering.
void Prepare(TTF_Font* f, const GlyphRunCache::Key& key) {
    TTF_SetFontDirection(f, key.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, key.rightToLeft || HasArabicScript(key.utf8) ? "Arab" : "Latn");
}

} // namespace

GlyphRunCache& GlyphRunCache::Shared() {
    static GlyphRunCache cache;
    return cache;
}

void GlyphRunCache::Clear() {
    map_.clear();
    lru_.clear();
    shapes_ = 0;
}

GlyphRunCache::Run& GlyphRunCache::Entry(FontLibrary& fonts, const Key& key, bool picture) {
    std::string id;
    id.reserve(key.utf8.size() + 16);
    // Face 0, bold, left to right, size 16 and the text "Hi" give "0bL16|Hi".
    id += static_cast<char>('0' + key.face);
    id += key.bold ? 'b' : 'r';
    id += key.rightToLeft ? 'R' : 'L';
    id += std::to_string(key.pixelSize);
    id += '|';
    id += key.utf8;
    auto it = map_.find(id);
    if (it == map_.end()) {
        if (map_.size() >= capacity_ && !lru_.empty()) {
            map_.erase(lru_.back());
            lru_.pop_back();
        }
        lru_.push_front(id);
        it = map_.emplace(id, Slot{Run{}, lru_.begin()}).first;
        Run& run = it->second.run;
        // If no font opens, the run stays zero-sized and is cached that way until evicted or
        // cleared.
        if (TTF_Font* f = fonts.Get(key.face, key.bold, key.pixelSize)) {
            Prepare(f, key);
            TTF_SizeUTF8(f, key.utf8.c_str(), &run.width, &run.height);
            run.ascent = TTF_FontAscent(f);
            run.lineSkip = TTF_FontLineSkip(f);
            ++shapes_;
        }
    } else if (it->second.pos != lru_.begin()) {
        lru_.splice(lru_.begin(), lru_, it->second.pos);
    }
    Run& run = it->second.run;
    if (picture && !run.rendered) {
        // Set before the attempt, so a run that fails to render is not tried again on the next
        // draw.
        run.rendered = true;
        TTF_Font* f = fonts.Get(key.face, key.bold, key.pixelSize);
        if (f && run.width > 0) {
            Prepare(f, key);
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, key.utf8.c_str(), SDL_Color{255, 255, 255, 255});
            if (s) {
                run.texture = Texture::FromSurface(s, key.utf8);
            }
        }
    }
    return run;
}

const GlyphRunCache::Run& GlyphRunCache::Measure(FontLibrary& fonts, const Key& key) {
    return Entry(fonts, key, false);
}

const GlyphRunCache::Run& GlyphRunCache::Picture(FontLibrary& fonts, const Key& key) {
    return Entry(fonts, key, true);
}

} // namespace engine
