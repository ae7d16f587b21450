/*
 * Compares a rendered frame with a PNG on disk and turns the outcome into test failures. The
 * golden is loaded and the frame read back as packed pixels, the pixels beyond the tolerance are
 * counted, and the count is held against an allowance. A mismatching frame is saved for inspection
 * before the failure is reported. When POOL_UPDATE_GOLDEN is 1 the frame is first written as the
 * golden, then compared like any other.
 */
#include "GoldenImage.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace enginetest {
namespace {
// Headless drivers unless the run asks for others (the Xvfb test names its own).
const bool driversChosen = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace

// The outputs are touched only once loading and conversion have both succeeded.
bool LoadPng(const std::string& path, std::vector<uint32_t>& rgba, int& width, int& height) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        return false;
    }
    // PNGs come in several pixel formats; one fixed layout of four bytes a pixel lets the rows be
    // copied as they are.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        return false;
    }
    width = s->w;
    height = s->h;
    rgba.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Copied row by row because the surface's pitch may exceed width times 4.
        std::memcpy(rgba.data() + static_cast<size_t>(y) * width, static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<size_t>(width) * 4);
    }
    SDL_FreeSurface(s);
    return true;
}

ImageDiff ComparePixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height,
                        int tolerance) {
    ImageDiff d;
    d.loaded = true;
    d.width = width;
    d.height = height;
    d.sameSize = a.size() == b.size() && a.size() == static_cast<size_t>(width) * height;
    if (!d.sameSize) {
        d.message = "sizes differ";
        return d;
    }
    // A pixel counts once, by its worst channel, alpha included. Steps of 3, 9, 0 and 0 at
    // tolerance 8 count one pixel; a step of exactly 8 counts none.
    for (size_t i = 0; i < a.size(); ++i) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            const int va = (a[i] >> (8 * c)) & 0xff, vb = (b[i] >> (8 * c)) & 0xff;
            worst = std::max(worst, std::abs(va - vb));
        }
        d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
        if (worst > tolerance) {
            ++d.pixelsOver;
        }
    }
    return d;
}

ImageDiff CompareWithGolden(engine::Renderer& renderer, const std::string& goldenPath, int tolerance,
                            long long allowedPixels) {
    ImageDiff d;
    const char* update = std::getenv("POOL_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
        renderer.SavePng(goldenPath);
    }
    std::vector<uint32_t> golden, frame;
    int w = 0, h = 0;
    // This return and the next come before the frame is saved, so they leave no .actual.png.
    if (!LoadPng(goldenPath, golden, w, h)) {
        d.message = "golden missing: " + goldenPath + " (run with POOL_UPDATE_GOLDEN=1 to write it)";
        return d;
    }
    if (!renderer.ReadPixels(frame)) {
        d.message = "frame could not be read";
        return d;
    }
    d = ComparePixels(frame, golden, renderer.Width(), renderer.Height(), tolerance);
    // ComparePixels sees only pixel counts, so 16 x 32 against 32 x 16 would pass there; the sides
    // are compared here.
    if (w != renderer.Width() || h != renderer.Height()) {
        d.sameSize = false;
        d.message = "size differs from golden";
    }
    if (!d.sameSize || d.pixelsOver > allowedPixels) {
        const auto name = std::filesystem::path(goldenPath).stem().string();
        renderer.SavePng((std::filesystem::temp_directory_path() / (name + ".actual.png")).string());
        d.message += " frame written to " + (std::filesystem::temp_directory_path() / (name + ".actual.png")).string();
    }
    return d;
}

void ExpectWithinGolden(const ImageDiff& diff, long long allowedPixels, const char* file, int line) {
    // Failures below carry this file's lines, so the trace adds the caller's.
    const ::testing::ScopedTrace caller(file, line, "compared with its golden here");
    // Fatal only for this function: it returns here and the calling test goes on.
    ASSERT_TRUE(diff.sameSize) << diff.message;
    EXPECT_LE(diff.pixelsOver, allowedPixels) << diff.message << " max delta " << diff.maxChannelDelta;
}

void ExpectMatchesGolden(engine::Renderer& renderer, const std::string& goldenPath, int tolerance,
                         long long allowedPixels, const char* file, int line) {
    ExpectWithinGolden(CompareWithGolden(renderer, goldenPath, tolerance, allowedPixels), allowedPixels, file, line);
}

} // namespace enginetest

// SDL, fontconfig and the X11 client library keep allocations for the whole process; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2\n"
           "leak:libX11\n"
           "leak:libdbus\n"
           "leak:libfontconfig\n";
}
