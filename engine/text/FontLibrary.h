#pragma once
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The app's faces: a primary face holding Persian and Latin (FreeFarsi) and a fallback face for the characters it
// lacks (DejaVu Sans: check marks, arrows, symbols). Fonts are opened once per face and pixel size.
class FontLibrary {
public:
    struct Faces {
        std::string primaryRegular, primaryBold, fallbackRegular, fallbackBold;
    };
    static FontLibrary& Shared();
    static Faces DefaultFaces();

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    void SetFaces(Faces faces);
    const Faces& GetFaces() const { return faces_; }
    // face 0 is the primary, 1 the fallback. None when no file of that face opens.
    TTF_Font* Get(int face, bool bold, int pixelSize);
    // The face that draws `c`: the primary when it has the glyph, else the fallback when it has it, else the primary.
    int FaceFor(char32_t c);
    // Whether either face has a glyph for `c` (true when no face opens at all: nothing can be told then).
    bool Provides(char32_t c);
    // Closes every open font (before SDL_ttf shuts down).
    void Clear();

private:
    Faces faces_;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
    std::map<char32_t, int> faceOf_;
    std::map<char32_t, bool> provided_;
    bool warned_ = false;
};

} // namespace engine
