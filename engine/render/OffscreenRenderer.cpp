#include "engine/render/OffscreenRenderer.h"

#include "engine/render/Texture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

#if defined(__SSE2__)
// x / 255 cut down, for x up to 255 * 255 in each 16-bit lane.
inline __m128i DivCut255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// SDL's tint of a texel and its premultiplied alpha (see TintedRegion), four texels a step over the first
// n / 4 * 4 of a row; returns how many it did.
inline int TintCut4(const uint8_t* p, uint32_t* out, int n, uint32_t tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0), full = _mm_set1_epi16(255);
    auto two = [&](__m128i px) {
        const __m128i m = DivCut255(_mm_mullo_epi16(px, t)); // tinted colour and alpha
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, full)); // alpha times 255 stays
        return DivCut255(_mm_mullo_epi16(m, a));
    };
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x * 4));
        const __m128i lo = two(_mm_unpacklo_epi8(px, zero)), hi = two(_mm_unpackhi_epi8(px, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}
#endif

uint32_t Byte(float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// x / 255 for x in 0 .. 255 * 255, rounded.
inline uint32_t Div255(uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

bool AxisAligned(const gfx::Vec2 c[4]) {
    return c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x && c[1].x > c[0].x &&
           c[3].y > c[0].y;
}

// A straight quad of more than 16 x 16 pixels not drawn at its texels' size.
bool LargeAndScaled(const Texture& texture, const gfx::Vec2 c[4], const gfx::RectF& uv) {
    const float w = c[1].x - c[0].x, h = c[3].y - c[0].y;
    const float tw = std::fabs(uv.w) * static_cast<float>(texture.Width()),
                th = std::fabs(uv.h) * static_cast<float>(texture.Height());
    return w * h > 16.f * 16.f && (std::fabs(w - tw) > 0.5f || std::fabs(h - th) > 0.5f);
}

} // namespace

OffscreenRenderer::OffscreenRenderer(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) {
        Attach(SDL_CreateSoftwareRenderer(surface_));
    }
}

OffscreenRenderer::~OffscreenRenderer() {
    Detach();
    SDL_FreeSurface(surface_);
}

void OffscreenRenderer::SetClip(const gfx::RectI* clip) {
    SdlRenderer::SetClip(clip);
    clipped_ = clip != nullptr;
    if (clip) {
        clip_ = *clip;
    }
}

void OffscreenRenderer::DrawQuad(const Texture* texture, const gfx::Vec2 c[4], const gfx::RectF& uv, gfx::Rgba color) {
    if (!Ok()) {
        SdlRenderer::DrawQuad(texture, c, uv, color);
        return;
    }
    if (AxisAligned(c)) {
        const bool done = !texture                          ? FillFlatRect(c, uv, color)
                          : LargeAndScaled(*texture, c, uv) ? FillScaledRect(*texture, c, uv, color)
                                                            : CopyRect(*texture, c, uv, color);
        if (!done) {
            SdlRenderer::DrawQuad(texture, c, uv, color);
        }
        return;
    }
    if (!FillParallelogram(texture, c, uv, color)) {
        SdlRenderer::DrawQuad(texture, c, uv, color);
    }
}

OffscreenRenderer::Area OffscreenRenderer::DrawArea() const {
    Area a{0, 0, width_, height_};
    if (clipped_) {
        a.x0 = std::max(a.x0, clip_.x);
        a.y0 = std::max(a.y0, clip_.y);
        a.x1 = std::min(a.x1, clip_.x + clip_.w);
        a.y1 = std::min(a.y1, clip_.y + clip_.h);
    }
    return a;
}

const OffscreenRenderer::Tinted& OffscreenRenderer::TintedRegion(const Texture& texture, int x0, int y0, int x1, int y1,
                                                                 uint32_t tint, bool truncated) {
    ++uses_;
    for (Tinted& t : tinted_) {
        if (t.texture == texture.Id() && t.version == texture.Version() && t.x == x0 && t.y == y0 &&
            t.w == x1 - x0 + 1 && t.h == y1 - y0 + 1 && t.tint == tint && t.truncated == truncated) {
            t.lastUse = uses_;
            return t;
        }
    }
    // A few hundred regions (a page's labels, each in its tint) and a few million texels at most; those unused
    // longest make room.
    constexpr size_t MaxEntries = 256, MaxTexels = size_t{4} << 20;
    const size_t texels = static_cast<size_t>(x1 - x0 + 1) * (y1 - y0 + 1);
    while (!tinted_.empty() && (tinted_.size() >= MaxEntries || tintedTexels_ + texels > MaxTexels)) {
        const auto oldest = std::min_element(tinted_.begin(), tinted_.end(),
                                             [](const Tinted& a, const Tinted& b) { return a.lastUse < b.lastUse; });
        tintedTexels_ -= oldest->pixels.size();
        *oldest = std::move(tinted_.back());
        tinted_.pop_back();
    }
    Tinted* slot = &tinted_.emplace_back();
    slot->texture = texture.Id();
    slot->version = texture.Version();
    slot->x = x0;
    slot->y = y0;
    slot->w = x1 - x0 + 1;
    slot->h = y1 - y0 + 1;
    slot->tint = tint;
    slot->truncated = truncated;
    slot->lastUse = uses_;
    slot->pixels.resize(static_cast<size_t>(slot->w) * slot->h);
    tintedTexels_ += slot->pixels.size();
    uint32_t alphas = 0xff;
    const uint32_t tr = tint & 0xff, tg = (tint >> 8) & 0xff, tb = (tint >> 16) & 0xff, ta = tint >> 24;
    const SDL_Surface* src = texture.Surface();
    for (int y = 0; y < slot->h; ++y) {
        const auto* p = static_cast<const uint8_t*>(src->pixels) + static_cast<size_t>(y0 + y) * src->pitch + x0 * 4;
        uint32_t* out = slot->pixels.data() + static_cast<size_t>(y) * slot->w;
        int x = 0;
#if defined(__SSE2__)
        if (truncated) {
            x = TintCut4(p, out, slot->w, tint);
            p += x * 4;
        }
#endif
        for (; x < slot->w; ++x, p += 4) {
            if (truncated) {
                // SDL's own order: tint, then alpha multiplied in below full, each step cut down.
                const uint32_t a = p[3] * ta / 255;
                uint32_t r = p[0] * tr / 255, g = p[1] * tg / 255, b = p[2] * tb / 255;
                if (a < 255) {
                    r = r * a / 255;
                    g = g * a / 255;
                    b = b * a / 255;
                }
                out[x] = a << 24 | b << 16 | g << 8 | r;
                continue;
            }
            const uint32_t a = Div255(p[3] * ta);
            const uint32_t r = Div255(Div255(p[0] * tr) * a), g = Div255(Div255(p[1] * tg) * a),
                           b = Div255(Div255(p[2] * tb) * a);
            out[x] = a << 24 | b << 16 | g << 8 | r;
        }
        for (int x = 0; x < slot->w; ++x) {
            alphas &= out[x] >> 24;
        }
    }
    slot->opaque = alphas == 0xff;
    return *slot;
}

namespace {

// Blends a colour with its alpha multiplied in over a pixel (both 0xAABBGGRR): two channels per multiply.
inline uint32_t Over(uint32_t src, uint32_t dst) {
    const uint32_t na = 255 - (src >> 24);
    uint32_t rb = (dst & 0x00ff00ffu) * na + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((dst >> 8) & 0x00ff00ffu) * na + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return src + (rb | ag);
}

// SDL's own blend: each channel's share of the pixel cut down rather than rounded.
inline uint32_t OverCut(uint32_t src, uint32_t dst) {
    const uint32_t na = 255 - (src >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = ((dst >> shift) & 0xffu) * na;
        out |= (((src >> shift) & 0xffu) + ((x + 1 + (x >> 8)) >> 8)) << shift;
    }
    return out;
}

// SDL's blend of a straight (not premultiplied) texel with nothing modulated: each product cut to 8 bits, the
// alpha channel as if the texel's own were full; clear texels leave the pixel, opaque ones replace it.
inline uint32_t OverBlit(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    if (a == 0) {
        return dst;
    }
    if (a == 255) {
        return src;
    }
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = shift == 24 ? 255u : (src >> shift) & 0xffu;
        out |= (((s * a) >> 8) + ((((dst >> shift) & 0xffu) * (255 - a)) >> 8)) << shift;
    }
    return out;
}

// How a run of pixels takes its texels: premultiplied and rounded (our own turned quads), premultiplied with
// SDL's arithmetic (x / 255 cut down), or straight as SDL's plain blended copy takes them.
enum class Mix { Rounded, Cut, Blit };

// `texel` is a function of the pixel's index, or a pointer to texels lying side by side.
template <class F> inline uint32_t TexelAt(F& texel, int i) {
    if constexpr (std::is_pointer_v<std::decay_t<F>>) {
        return texel[i];
    } else {
        return texel(i);
    }
}

// Blends a run of pixels, four at a time where SSE2 is there; pixel i takes `texel` i.
template <Mix M = Mix::Rounded, class F> inline void OverSpan(uint32_t* d, int n, F&& texel) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255),
                  c128 = _mm_set1_epi16(M == Mix::Cut ? 1 : 128);
    const __m128i full = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        __m128i src;
        if constexpr (std::is_pointer_v<std::decay_t<F>>) {
            src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel + i));
        } else {
            const uint32_t s0 = texel(i), s1 = texel(i + 1), s2 = texel(i + 2), s3 = texel(i + 3);
            src = _mm_set_epi32(static_cast<int>(s3), static_cast<int>(s2), static_cast<int>(s1), static_cast<int>(s0));
        }
        __m128i a = _mm_srli_epi32(src, 24);
        const __m128i opaque = _mm_cmpeq_epi32(a, full), clear = _mm_cmpeq_epi32(a, zero);
        if (_mm_movemask_epi8(opaque) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
            continue;
        }
        if (_mm_movemask_epi8(clear) == 0xffff) {
            continue; // a clear premultiplied texel is zero, and a clear straight one leaves the pixel
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const __m128i na = _mm_sub_epi16(c255, a); // 255 - alpha in both halves of each pixel
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(na, na));
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(na, na));
        if constexpr (M == Mix::Blit) {
            const __m128i s = _mm_or_si128(src, _mm_set1_epi32(static_cast<int>(0xff000000u)));
            const __m128i slo = _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi32(a, a));
            const __m128i shi = _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi32(a, a));
            lo = _mm_add_epi16(_mm_srli_epi16(slo, 8), _mm_srli_epi16(lo, 8));
            hi = _mm_add_epi16(_mm_srli_epi16(shi, 8), _mm_srli_epi16(hi, 8));
            __m128i out = _mm_packus_epi16(lo, hi);
            out = _mm_or_si128(_mm_and_si128(opaque, src), _mm_andnot_si128(opaque, out));
            out = _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
            continue;
        }
        if constexpr (M == Mix::Cut) {
            lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, c128), _mm_srli_epi16(lo, 8)), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, c128), _mm_srli_epi16(hi, 8)), 8);
        } else {
            lo = _mm_add_epi16(lo, c128);
            hi = _mm_add_epi16(hi, c128);
            lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_add_epi8(src, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t t = TexelAt(texel, i);
        d[i] = M == Mix::Blit ? OverBlit(t, d[i]) : M == Mix::Cut ? OverCut(t, d[i]) : Over(t, d[i]);
    }
}

// The pixels of a surface's row.
inline uint32_t* RowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
}

} // namespace

namespace {

using CopyRects = OffscreenRenderer::CopyRects;

CopyRects CopyRectsOf(const Texture& texture, const gfx::Vec2 c[4], const gfx::RectF& uv) {
    CopyRects r{};
    r.dx = static_cast<int>(c[0].x);
    r.dy = static_cast<int>(c[0].y);
    r.dw = static_cast<int>(c[1].x - c[0].x);
    r.dh = static_cast<int>(c[3].y - c[0].y);
    const int tw = texture.Width(), th = texture.Height();
    r.sx = static_cast<int>(std::lround(uv.x * static_cast<float>(tw)));
    r.sy = static_cast<int>(std::lround(uv.y * static_cast<float>(th)));
    r.sw = static_cast<int>(std::lround(uv.w * static_cast<float>(tw)));
    r.sh = static_cast<int>(std::lround(uv.h * static_cast<float>(th)));
    r.usable = uv.w > 0 && uv.h > 0 && r.dw > 0 && r.dh > 0 && r.sw > 0 && r.sh > 0 && r.sx >= 0 && r.sy >= 0 &&
               r.sx + r.sw <= tw && r.sy + r.sh <= th && texture.Surface();
    return r;
}

uint32_t TintOf(gfx::Rgba color) {
    return Byte(color.a) << 24 | Byte(color.b) << 16 | Byte(color.g) << 8 | Byte(color.r);
}

} // namespace

bool OffscreenRenderer::FillScaledRect(const Texture& texture, const gfx::Vec2 c[4], const gfx::RectF& uv,
                                       gfx::Rgba color) {
    const CopyRects r = CopyRectsOf(texture, c, uv);
    if (!r.usable) {
        return false;
    }
    if (r.sw == r.dw && r.sh == r.dh) {
        BlendRect(texture, r, TintOf(color), true); // whole pixels and texels alike: SDL copies them at their size
        return true;
    }
    const auto [x0, y0, x1, y1] = DrawArea();
    const bool inFrame = r.dx >= 0 && r.dy >= 0 && r.dx + r.dw <= width_ && r.dy + r.dh <= height_;
    if (inFrame && (r.dx < x0 || r.dy < y0 || r.dx + r.dw > x1 || r.dy + r.dh > y1)) {
        // SDL cuts both rectangles by the clip in fractions, rounds them and scales what is left anew.
        const double scaleW = static_cast<double>(r.dw) / r.sw, scaleH = static_cast<double>(r.dh) / r.sh;
        double dx0 = r.dx - x0, dy0 = r.dy - y0, dx1 = dx0 + r.dw, dy1 = dy0 + r.dh;
        double sx0 = r.sx, sy0 = r.sy, sx1 = sx0 + r.sw, sy1 = sy0 + r.sh;
        const int cw = x1 - x0, ch = y1 - y0;
        if (dx0 < 0) {
            sx0 -= dx0 / scaleW;
            dx0 = 0;
        }
        if (dx1 > cw) {
            sx1 -= (dx1 - cw) / scaleW;
            dx1 = cw;
        }
        if (dy0 < 0) {
            sy0 -= dy0 / scaleH;
            dy0 = 0;
        }
        if (dy1 > ch) {
            sy1 -= (dy1 - ch) / scaleH;
            dy1 = ch;
        }
        CopyRects cut = r;
        cut.sx = static_cast<int>(std::round(sx0));
        cut.sy = static_cast<int>(std::round(sy0));
        cut.sw = static_cast<int>(std::round(sx1 - sx0));
        cut.sh = static_cast<int>(std::round(sy1 - sy0));
        cut.dx = static_cast<int>(std::round(dx0 + x0));
        cut.dy = static_cast<int>(std::round(dy0 + y0));
        cut.dw = static_cast<int>(std::round(dx1 - dx0));
        cut.dh = static_cast<int>(std::round(dy1 - dy0));
        if (cut.sx < 0 || cut.sy < 0 || cut.sx + cut.sw > texture.Width() || cut.sy + cut.sh > texture.Height() ||
            cut.dx < x0 || cut.dy < y0 || cut.dx + cut.dw > x1 || cut.dy + cut.dh > y1) {
            return false; // SDL cuts them once more
        }
        if (cut.dw <= 0 || cut.dh <= 0 || cut.sw <= 0 || cut.sh <= 0) {
            ++drawCalls_;
            return true;
        }
        BlendRect(texture, cut, TintOf(color), false);
        return true;
    }
    // SDL scales a rectangle the frame cuts whole into a picture of its own, which it then copies at its size.
    BlendRect(texture, r, TintOf(color), !inFrame);
    return true;
}

bool OffscreenRenderer::CopyRect(const Texture& texture, const gfx::Vec2 c[4], const gfx::RectF& uv, gfx::Rgba color) {
    const CopyRects r = CopyRectsOf(texture, c, uv);
    if (!r.usable || r.sw != r.dw || r.sh != r.dh) {
        return false; // SDL scales it
    }
    BlendRect(texture, r, TintOf(color), true);
    return true;
}

void OffscreenRenderer::BlendRect(const Texture& texture, const CopyRects& r, uint32_t tint, bool copied) {
    ++drawCalls_;
    // SDL's blit cuts the rectangle by the clip and moves the texels with it.
    const auto [ax0, ay0, ax1, ay1] = DrawArea();
    const int x0 = std::max(r.dx, ax0), y0 = std::max(r.dy, ay0);
    const int x1 = std::min(r.dx + r.dw, ax1), y1 = std::min(r.dy + r.dh, ay1);
    if (x1 <= x0 || y1 <= y0 || (tint >> 24) == 0) {
        return;
    }
    SDL_RenderFlush(Native());
    // Texel steps in 16.16 from the middle of the first, as SDL's nearest scaling takes them; every row samples
    // the same columns.
    const uint32_t incx = (static_cast<uint32_t>(r.sw) << 16) / static_cast<uint32_t>(r.dw);
    const uint32_t incy = (static_cast<uint32_t>(r.sh) << 16) / static_cast<uint32_t>(r.dh);
    const int n = x1 - x0;
    const bool unscaled = r.sw == r.dw;
    columns_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        columns_[i] = std::min<uint32_t>((incx / 2 + incx * static_cast<uint32_t>(x0 - r.dx + i)) >> 16,
                                         static_cast<uint32_t>(r.sw - 1));
    }
    const uint32_t* cols = columns_.data();
    auto rowOf = [&](int y) {
        return std::min<uint32_t>((incy / 2 + incy * static_cast<uint32_t>(y - r.dy)) >> 16, r.sh - 1);
    };
    if (copied && tint == 0xffffffffu) {
        // Nothing modulated: SDL's plain blended copy, straight from the texture.
        for (int y = y0; y < y1; ++y) {
            const uint32_t* row = RowOf(texture.Surface(), r.sy + static_cast<int>(rowOf(y))) + r.sx;
            if (unscaled) {
                OverSpan<Mix::Blit>(RowOf(surface_, y) + x0, n, row + cols[0]);
            } else {
                OverSpan<Mix::Blit>(RowOf(surface_, y) + x0, n, [=](int i) { return row[cols[i]]; });
            }
        }
        return;
    }
    // The whole source rectangle, so that a quad scrolled through a clip keeps its tinted texels.
    const Tinted& region = TintedRegion(texture, r.sx, r.sy, r.sx + r.sw - 1, r.sy + r.sh - 1, tint, true);
    uint32_t lastRow = UINT32_MAX;
    for (int y = y0; y < y1; ++y) {
        const uint32_t v = rowOf(y);
        const uint32_t* row = region.pixels.data() + static_cast<size_t>(v) * region.w;
        uint32_t* d = RowOf(surface_, y) + x0;
        if (!region.opaque && unscaled) {
            OverSpan<Mix::Cut>(d, n, row + cols[0]);
        } else if (!region.opaque) {
            OverSpan<Mix::Cut>(d, n, [=](int i) { return row[cols[i]]; });
        } else if (v == lastRow) {
            // Opaque texels replace the pixels: a row made from the same texels as the last is the same row.
            std::memcpy(d, RowOf(surface_, y - 1) + x0, static_cast<size_t>(n) * 4);
        } else if (unscaled) {
            std::memcpy(d, row + cols[0], static_cast<size_t>(n) * 4);
        } else {
            for (int i = 0; i < n; ++i) {
                d[i] = row[cols[i]];
            }
        }
        lastRow = v;
    }
}

bool OffscreenRenderer::FillFlatRect(const gfx::Vec2 c[4], const gfx::RectF& uv, gfx::Rgba color) {
    // SDL's fill: whole pixels cut towards zero; the colour premultiplied and blended, each step cut down.
    const int dx = static_cast<int>(c[0].x), dy = static_cast<int>(c[0].y);
    const int dw = static_cast<int>(c[1].x - c[0].x), dh = static_cast<int>(c[3].y - c[0].y);
    if (uv.w <= 0 || uv.h <= 0 || dw <= 0 || dh <= 0) {
        return false;
    }
    ++drawCalls_;
    const auto [ax0, ay0, ax1, ay1] = DrawArea();
    const int x0 = std::max(dx, ax0), y0 = std::max(dy, ay0), x1 = std::min(dx + dw, ax1), y1 = std::min(dy + dh, ay1);
    const uint32_t tint = TintOf(color), a = tint >> 24;
    if (x1 <= x0 || y1 <= y0 || a == 0) {
        return true;
    }
    SDL_RenderFlush(Native());
    const uint32_t flat = a << 24 | (((tint >> 16) & 0xff) * a / 255) << 16 | (((tint >> 8) & 0xff) * a / 255) << 8 |
                          ((tint & 0xff) * a / 255);
    for (int y = y0; y < y1; ++y) {
        uint32_t* d = RowOf(surface_, y) + x0;
        if (a == 255) {
            std::fill_n(d, x1 - x0, flat);
        } else {
            OverSpan<Mix::Cut>(d, x1 - x0, [flat](int) { return flat; });
        }
    }
    return true;
}

bool OffscreenRenderer::FillParallelogram(const Texture* texture, const gfx::Vec2 c[4], const gfx::RectF& uv,
                                          gfx::Rgba color) {
    const float e1x = c[1].x - c[0].x, e1y = c[1].y - c[0].y; // along u
    const float e3x = c[3].x - c[0].x, e3y = c[3].y - c[0].y; // along v
    const float slack = 1e-3f * (std::fabs(e1x) + std::fabs(e1y) + std::fabs(e3x) + std::fabs(e3y)) + 1e-4f;
    if (std::fabs(c[0].x + e1x + e3x - c[2].x) > slack || std::fabs(c[0].y + e1y + e3y - c[2].y) > slack) {
        return false;
    }
    ++drawCalls_;
    const float det = e1x * e3y - e1y * e3x;
    const uint32_t tint = Byte(color.a) << 24 | Byte(color.b) << 16 | Byte(color.g) << 8 | Byte(color.r);
    if (std::fabs(det) < 1e-6f || (tint >> 24) == 0 || (texture && !texture->Surface())) {
        return true; // nothing to cover
    }
    // What SDL queued so far lands first, so that the order of drawing holds.
    SDL_RenderFlush(Native());

    // (s, t) in [0, 1) over the quad; per pixel along a row they move by (dsx, dtx).
    const float inv = 1.f / det;
    const float dsx = e3y * inv, dtx = -e1y * inv;
    const float dsy = -e3x * inv, dty = e1x * inv;

    const auto [x0, y0, x1, y1] = DrawArea();
    float minY = c[0].y, maxY = c[0].y;
    for (int i = 1; i < 4; ++i) {
        minY = std::min(minY, c[i].y);
        maxY = std::max(maxY, c[i].y);
    }
    const int rowBegin = std::max(y0, static_cast<int>(std::ceil(minY - 0.5f)));
    const int rowEnd = std::min(y1, static_cast<int>(std::ceil(maxY - 0.5f)));

    // The texels of the region, tinted; samples stay inside it.
    const int tw = texture ? texture->Width() : 1, th = texture ? texture->Height() : 1;
    const float u0 = uv.x * tw, v0 = uv.y * th, uw = uv.w * tw, vh = uv.h * th;
    const int rx0 = std::clamp(static_cast<int>(std::floor(std::min(u0, u0 + uw))), 0, tw - 1);
    const int rx1 = std::clamp(static_cast<int>(std::ceil(std::max(u0, u0 + uw))) - 1, rx0, tw - 1);
    const int ry0 = std::clamp(static_cast<int>(std::floor(std::min(v0, v0 + vh))), 0, th - 1);
    const int ry1 = std::clamp(static_cast<int>(std::ceil(std::max(v0, v0 + vh))) - 1, ry0, th - 1);
    const Tinted* region = texture ? &TintedRegion(*texture, rx0, ry0, rx1, ry1, tint) : nullptr;
    const uint32_t flat = [&] {
        const uint32_t a = tint >> 24;
        return a << 24 | Div255(((tint >> 16) & 0xff) * a) << 16 | Div255(((tint >> 8) & 0xff) * a) << 8 |
               Div255((tint & 0xff) * a);
    }();
    // Texel positions in 16.16 fixed point, relative to the region.
    constexpr float One = 65536.f;
    const int32_t du = static_cast<int32_t>(std::lround(dsx * uw * One)),
                  dv = static_cast<int32_t>(std::lround(dtx * vh * One));
    const int lastColumn = rx1 - rx0, lastRow = ry1 - ry0;

    auto* dstBase = static_cast<uint8_t*>(surface_->pixels);
    for (int y = rowBegin; y < rowEnd; ++y) {
        const float py = static_cast<float>(y) + 0.5f - c[0].y;
        // s and t at the centre of the row's pixel 0.
        const float px0 = 0.5f - c[0].x;
        const float s0 = dsx * px0 + dsy * py, t0 = dtx * px0 + dty * py;
        // The pixels of the row whose centres have both in [0, 1).
        float lo = -1e30f, hi = 1e30f;
        auto limit = [&](float w0, float dw) {
            if (dw > 0) {
                lo = std::max(lo, -w0 / dw);
                hi = std::min(hi, (1.f - w0) / dw);
            } else if (dw < 0) {
                lo = std::max(lo, (1.f - w0) / dw);
                hi = std::min(hi, -w0 / dw);
            } else if (w0 < 0 || w0 >= 1) {
                hi = lo - 1;
            }
        };
        limit(s0, dsx);
        limit(t0, dtx);
        if (hi <= lo) {
            continue;
        }
        const int xb = std::max(x0, static_cast<int>(std::ceil(lo)));
        const int xe = std::min(x1, static_cast<int>(std::ceil(hi)));
        if (xe <= xb) {
            continue;
        }
        auto* d = reinterpret_cast<uint32_t*>(dstBase + static_cast<size_t>(y) * surface_->pitch) + xb;
        const int n = xe - xb;
        if (!region) {
            OverSpan(d, n, [flat](int) { return flat; });
            continue;
        }
        const float s = s0 + dsx * static_cast<float>(xb), t = t0 + dtx * static_cast<float>(xb);
        const int32_t u = static_cast<int32_t>(std::lround((u0 + s * uw - rx0) * One));
        const int32_t v = static_cast<int32_t>(std::lround((v0 + t * vh - ry0) * One));
        const uint32_t* texels = region->pixels.data();
        const int stride = region->w;
        // Samples move in a straight line: when both ends are inside the region, every one between is.
        const int64_t ue = u + int64_t{du} * (n - 1), ve = v + int64_t{dv} * (n - 1);
        const int64_t uMax = (int64_t{lastColumn} << 16) | 0xffff, vMax = (int64_t{lastRow} << 16) | 0xffff;
        if (u >= 0 && v >= 0 && ue >= 0 && ve >= 0 && u <= uMax && v <= vMax && ue <= uMax && ve <= vMax) {
            OverSpan(d, n, [=](int i) { return texels[((v + dv * i) >> 16) * stride + ((u + du * i) >> 16)]; });
        } else {
            OverSpan(d, n, [=](int i) {
                const int tx = std::clamp((u + du * i) >> 16, 0, lastColumn);
                const int ty = std::clamp((v + dv * i) >> 16, 0, lastRow);
                return texels[ty * stride + tx];
            });
        }
    }
    return true;
}

} // namespace engine
