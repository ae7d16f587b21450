#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/text/TextLayout.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

TexturePtr BallTexture() {
    std::vector<uint32_t> px(48 * 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int dx = x - 24, dy = y - 24;
            px[y * 48 + x] = dx * dx + dy * dy < 24 * 24 ? 0xff2040e0u : 0u;
        }
    }
    return Texture::FromPixels(48, 48, px.data(), "ball");
}

const char* Paragraph() {
    return "<b>تأیید شماره</b> <br>کد به شما ارسال شد، لطفاً پس از دریافت کد آن را وارد کنید! جایزه 567,234,1 سکه";
}

// One frame at 1280 x 720: 200 sprites (48 px, rotated and tinted) and 50 labels of laid-out Persian text.
void BM_FrameOf200SpritesAnd50Texts(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlSystem::InitVideo();
    OffscreenRenderer r(1280, 720);
    auto tex = BallTexture();
    Sprite ball(tex, {0, 0, 48, 48}, {0.5f, 0.5f}, 1.f);
    TextSettings s;
    s.fontSize = 22;
    s.boxWidth = 240;
    std::vector<LaidOutText> labels;
    for (int i = 0; i < 50; ++i) {
        labels.push_back(TextLayout::Layout(i % 2 ? "بازی آنلاین ۱۲۳ سکه" : "سطح 12 <color=yellow>VIP</color>", s));
    }
    for (auto _ : state) {
        r.BeginFrame({0.1f, 0.1f, 0.2f, 1});
        for (int i = 0; i < 200; ++i) {
            const float x = 40.f + (i % 20) * 60.f, y = 40.f + (i / 20) * 60.f;
            r.DrawSprite(ball, gfx::Affine::Trs({x, y}, i * 0.1f, {1, -1}), {1, 1, 1, 0.9f});
        }
        for (int i = 0; i < 50; ++i) {
            TextLayout::Draw(r, labels[i], gfx::Affine::Translate(20.f + (i % 5) * 250.f, 20.f + (i / 5) * 68.f),
                             {1, 1, 1, 1});
        }
        SDL_RenderFlush(r.Native());
        r.EndFrame();
        benchmark::ClobberMemory();
    }
    state.SetLabel("ms per frame = real time / 1e6");
}
BENCHMARK(BM_FrameOf200SpritesAnd50Texts)->Unit(benchmark::kMillisecond);

// 200 turned sprites alone, drawn by the offscreen renderer's own row filler, and the same quads through SDL's
// triangle path for comparison.
void TurnedSprites(benchmark::State& state, bool trianglePath) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlSystem::InitVideo();
    OffscreenRenderer r(1280, 720);
    auto tex = BallTexture();
    for (auto _ : state) {
        r.BeginFrame({0.1f, 0.1f, 0.2f, 1});
        for (int i = 0; i < 200; ++i) {
            const gfx::Affine m = gfx::Affine::Trs({40.f + (i % 20) * 60.f, 40.f + (i / 20) * 60.f}, i * 0.1f, {1, -1});
            const gfx::Vec2 q[4] = {m.Apply({-24, 24}), m.Apply({24, 24}), m.Apply({24, -24}), m.Apply({-24, -24})};
            if (trianglePath) {
                r.Renderer::DrawQuad(tex.get(), q, {0, 0, 1, 1}, {1, 1, 1, 0.9f});
            } else {
                r.DrawQuad(tex.get(), q, {0, 0, 1, 1}, {1, 1, 1, 0.9f});
            }
        }
        SDL_RenderFlush(r.Native()); // everything queued is drawn inside the timing
        r.EndFrame();
        benchmark::ClobberMemory();
    }
}
void BM_TurnedSprites(benchmark::State& state) {
    TurnedSprites(state, false);
}
void BM_TurnedSpritesTrianglePath(benchmark::State& state) {
    TurnedSprites(state, true);
}
BENCHMARK(BM_TurnedSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedSpritesTrianglePath)->Unit(benchmark::kMillisecond);

// Laying out a paragraph that has not changed: every run comes from the cache.
void BM_RelayoutUnchangedPersianParagraph(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlSystem::InitVideo();
    TextSettings s;
    s.fontSize = 24;
    s.boxWidth = 400;
    TextLayout::Layout(Paragraph(), s);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextLayout::Layout(Paragraph(), s));
    }
}
BENCHMARK(BM_RelayoutUnchangedPersianParagraph)->Unit(benchmark::kMicrosecond);

// Re-drawing a laid-out paragraph that has not changed: the label keeps its layout, so a frame only submits the
// cached run pictures (here to the software rasteriser, pixels included).
void BM_RedrawUnchangedPersianParagraph(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlSystem::InitVideo();
    OffscreenRenderer r(640, 360);
    TextSettings s;
    s.fontSize = 24;
    s.boxWidth = 400;
    const LaidOutText t = TextLayout::Layout(Paragraph(), s);
    r.BeginFrame({0, 0, 0, 1});
    for (auto _ : state) {
        TextLayout::Draw(r, t, gfx::Affine::Translate(20, 20), {1, 1, 1, 1});
    }
}
BENCHMARK(BM_RedrawUnchangedPersianParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
