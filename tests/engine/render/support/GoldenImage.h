#pragma once
#include "engine/render/Renderer.h"

#include <string>

namespace enginetest {

struct ImageDiff {
    bool loaded = false;
    bool sameSize = false;
    int width = 0, height = 0;
    int maxChannelDelta = 0;
    long long pixelsOver = 0; // pixels with a channel delta above the tolerance
    std::string message;
};

// Compares the renderer's frame with a PNG under tests/engine/<area>/golden/. A pixel matches when no channel
// differs by more than `tolerance`; the image matches when at most `allowedPixels` pixels do not.
// With POOL_UPDATE_GOLDEN=1 the golden is (re)written from the frame. On a mismatch the frame is written beside
// the build as <name>.actual.png for a look.
ImageDiff CompareWithGolden(engine::Renderer& renderer, const std::string& goldenPath, int tolerance,
                            long long allowedPixels);
// A comparison judged as a test: a golden or frame that cannot be read or a size that differs is a fatal failure, more
// than `allowedPixels` pixels over the tolerance a non-fatal one, each with the comparison's message and pointing
// at the caller's line.
void ExpectWithinGolden(const ImageDiff& diff, long long allowedPixels, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE());
// CompareWithGolden, judged as above.
void ExpectMatchesGolden(engine::Renderer& renderer, const std::string& goldenPath, int tolerance,
                         long long allowedPixels, const char* file = __builtin_FILE(), int line = __builtin_LINE());
ImageDiff ComparePixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height,
                        int tolerance);
bool LoadPng(const std::string& path, std::vector<uint32_t>& rgba, int& width, int& height);

} // namespace enginetest
