/*
 * Opens fonts on demand and decides which of two faces, primary (0) or fallback (1), draws a
 * character. Get caches fonts by face, weight and size, and the per-character lookups build on it
 * and cache their own answers. All these caches depend on the current face paths, so they are
 * emptied together.
 */
#include "engine/text/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/SdlSystem.h"

#include <SDL2/SDL_ttf.h>

#include <set>

namespace engine {

FontLibrary& FontLibrary::Shared() {
    // Its fonts end with SDL_ttf, so they are closed before it ends; kept to the end of the run, since a Shutdown
    // may come from a static's destructor.
    static FontLibrary* library = [] {
        auto* made = new FontLibrary;
        SdlSystem::BeforeShutdown([made] { made->Clear(); });
        return made;
    }();
    return *library;
}

FontLibrary::Faces FontLibrary::DefaultFaces() {
    const std::string dir = POOL_FONT_DIR;
    return {dir + "/freefarsi/FreeFarsi.ttf", dir + "/freefarsi/FreeFarsi-Bold.ttf", dir + "/dejavu/DejaVuSans.ttf",
            dir + "/dejavu/DejaVuSans-Bold.ttf"};
}

FontLibrary::FontLibrary() : faces_(DefaultFaces()) {}

FontLibrary::~FontLibrary() { Clear(); }

void FontLibrary::SetFaces(Faces faces) {
    // Cached fonts and character answers belong to the old paths. Font pointers obtained from Get
    // must not be used after this.
    Clear();
    faces_ = std::move(faces);
    warned_ = false;
}

void FontLibrary::Clear() {
    // Once SDL_ttf has shut down, its fonts can no longer be closed, so the entries are merely
    // dropped.
    if (TTF_WasInit()) {
        // Two keys may hold the same pointer: with the primary missing, (0, false, 16) and (1,
        // false, 16) share one font, and closing it twice would corrupt memory.
        std::set<TTF_Font*> open;
        for (auto& [key, font] : fonts_) {
            if (font) {
                open.insert(font);
            }
        }
        for (TTF_Font* font : open) {
            TTF_CloseFont(font);
        }
    }
    fonts_.clear();
    faceOf_.clear();
    provided_.clear();
}

TTF_Font* FontLibrary::Get(int face, bool bold, int pixelSize) {
    if (pixelSize < 1) {
        pixelSize = 1;
    }
    const auto key = std::make_tuple(face, bold, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        // Failures are cached as null too, so a font that did not open is not tried again until
        // Clear.
        return fonts_[key] = nullptr;
    }
    const std::string& boldPath = face == 0 ? faces_.primaryBold : faces_.fallbackBold;
    const std::string& regularPath = face == 0 ? faces_.primaryRegular : faces_.fallbackRegular;
    // Prefers a real bold file. If there is none or it does not open, the regular file is loaded
    // and SDL_ttf thickens it.
    TTF_Font* f = bold && !boldPath.empty() ? TTF_OpenFont(boldPath.c_str(), pixelSize) : nullptr;
    if (!f) {
        f = TTF_OpenFont(regularPath.c_str(), pixelSize);
        if (f && bold) {
            TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        }
    }
    if (!f && face == 0) {
        if (!warned_) {
            Log::Error("[Text] Font not found: " + regularPath + "; using the fallback face");
            warned_ = true;
        }
        // The primary's entry shares the fallback's font; Clear closes each font once.
        f = Get(1, bold, pixelSize);
        return fonts_[key] = f;
    }
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    return fonts_[key] = f;
}

int FontLibrary::FaceFor(char32_t c) {
    auto it = faceOf_.find(c);
    if (it != faceOf_.end()) {
        return it->second;
    }
    int face = 0;
    // Size 16 serves only to query coverage, which does not depend on the size.
    TTF_Font* primary = Get(0, false, 16);
    // The primary wins when both faces have the glyph. When neither has it, the answer stays 0 and
    // the primary draws its missing-glyph shape.
    if (!primary || !TTF_GlyphIsProvided32(primary, c)) {
        TTF_Font* fallback = Get(1, false, 16);
        if (fallback && TTF_GlyphIsProvided32(fallback, c)) {
            face = 1;
        }
    }
    // Get already falls back for face 0, so a null primary means that neither face opened at this
    // size.
    if (!primary && face == 0) {
        face = 1;
    }
    faceOf_[c] = face;
    return face;
}

bool FontLibrary::Provides(char32_t c) {
    auto it = provided_.find(c);
    if (it != provided_.end()) {
        return it->second;
    }
    TTF_Font* primary = Get(0, false, 16);
    TTF_Font* fallback = Get(1, false, 16);
    // With no font at all, each character counts as provided, so missing font files do not make
    // all text look unsupported.
    const bool provided = (primary == nullptr && fallback == nullptr) ||
                          (primary != nullptr && TTF_GlyphIsProvided32(primary, c)) ||
                          (fallback != nullptr && TTF_GlyphIsProvided32(fallback, c));
    provided_[c] = provided;
    return provided;
}

} // namespace engine
