/*
 * Draws small scenes into offscreen frames and reads the pixels back to check shapes, sprites,
 * textures, clipping and scaling. Some tests sample single pixels chosen well inside or outside an
 * edge. Others draw the same thing in two renderers and compare whole frames, where the second
 * draws a picture turned beforehand or calls a base class's DrawQuad by its qualified name to get
 * past the override. Camera mapping, queue order, atlas lookup and decoding from bytes are checked
 * here too, mostly without drawing.
 */
#include "GoldenImage.h"

#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

// One pixel's channels, 0 to 255, held as int so that tests can add them without wrapping.
struct Px {
    int r, g, b, a;
};

// Reads the whole frame back for one pixel, so loops over many pixels call ReadPixels once
// themselves. Rows run from the top without padding, and red is the low byte: 0xff0000ff gives r
// 255, g 0, b 0, a 255.
Px At(Renderer& r, int x, int y) {
    std::vector<uint32_t> p;
    EXPECT_TRUE(r.ReadPixels(p));
    const uint32_t v = p[static_cast<size_t>(y) * r.Width() + x];
    return {static_cast<int>(v & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>((v >> 16) & 0xff),
            static_cast<int>(v >> 24)};
}

class RenderTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no renderer is made without SDL's
    // video part.
    void SetUp() override { ASSERT_TRUE(SdlSystem::InitVideo()); }
};

TexturePtr Checker() {
    // 4x2: left half red, right half blue.
    std::vector<uint32_t> px(8);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Packed with alpha in the high byte and red in the low one: 0xff0000ff is opaque red,
            // 0xffff0000 opaque blue.
            px[y * 4 + x] = x < 2 ? 0xff0000ffu : 0xffff0000u;
        }
    }
    return Texture::FromPixels(4, 2, px.data(), "checker");
}

} // namespace

TEST_F(RenderTest, RectDiscRingAndLineLandWhereAsked) {
    OffscreenRenderer r(100, 100);
    ASSERT_TRUE(r.Ok());
    r.BeginFrame({0, 0, 0, 1});
    r.FillRect({10, 10, 20, 20}, {1, 0, 0, 1});
    r.FillDisc({70, 20}, 10, {0, 1, 0, 1});
    r.DrawRing({70, 70}, 15, 3, {0, 0, 1, 1});
    LineStyle thick;
    thick.width = 6;
    r.DrawLine({5, 60}, {45, 60}, thick);

    // The samples sit on both sides of each edge. The rectangle spans x 10 to 30, so 20 is in and
    // 35 out; the disc ends at y 30, so 33 is out; y 56 is 14 from the centre of a ring of radius
    // 15; the line covers y 57 to 63, so 62 is in and 65 out.
    EXPECT_EQ(At(r, 20, 20).r, 255);
    EXPECT_EQ(At(r, 35, 20).r, 0);
    EXPECT_EQ(At(r, 70, 20).g, 255);
    EXPECT_EQ(At(r, 70, 33).g, 0);
    EXPECT_EQ(At(r, 70, 56).b, 255); // on the ring
    EXPECT_EQ(At(r, 70, 70).b, 0);   // the hole
    EXPECT_EQ(At(r, 25, 62).r, 255); // inside the 6 px line
    EXPECT_EQ(At(r, 25, 65).r, 0);
}

TEST_F(RenderTest, DashedGradientLineWithRoundCaps) {
    OffscreenRenderer r(200, 40);
    r.BeginFrame({0, 0, 0, 1});
    LineStyle s;
    s.width = 10;
    s.dashed = true;
    // The line is 160 px long, so its dashes start at x 20, 60, 100 and 140.
    s.dashCount = 4; // periods of 40 px: dash 20, gap 20
    s.startColor = {1, 0, 0, 1};
    s.endColor = {0, 0, 1, 1};
    s.roundCaps = true;
    r.DrawLine({20, 20}, {180, 20}, s);
    // The gradient runs over the whole line and does not restart at each dash. A linear one gives
    // red 1 - 10/160, about 239, at x 30, and blue 130/160, about 207, at x 150.
    EXPECT_GT(At(r, 30, 20).r, 200);                 // first dash, red end
    EXPECT_EQ(At(r, 50, 20).r + At(r, 50, 20).b, 0); // first gap (40..60 minus the 5 px caps)
    EXPECT_GT(At(r, 150, 20).b, 150);                // last dash (140..160), towards the blue end
    // The last dash ends at 160 and its cap at 165, so 172 is clear of both.
    EXPECT_EQ(At(r, 172, 20).b, 0);                  // the pattern ends with a gap
    // The first dash ends at 40 and the cap adds half the width, 5 px, so 43 lies inside the cap.
    EXPECT_GT(At(r, 43, 20).r, 0);                   // round cap reaches past the dash end
}

TEST_F(RenderTest, DashOffsetShiftsThePattern) {
    OffscreenRenderer r(200, 20);
    r.BeginFrame({0, 0, 0, 1});
    LineStyle s;
    s.width = 4;
    s.dashed = true;
    s.dashCount = 4;
    // A period is 40 px, so without an offset the first dash would cover x 0 to 20. Half a period
    // moves it to 20 to 40 whichever way the pattern shifts, so x 10 is dark and 30 lit.
    s.dashOffset = 0.5f; // half a period: gaps where the dashes were
    r.DrawLine({0, 10}, {160, 10}, s);
    EXPECT_EQ(At(r, 10, 10).r, 0);
    EXPECT_EQ(At(r, 30, 10).r, 255);
}

TEST_F(RenderTest, SpriteRegionPivotRotationAndTint) {
    auto tex = Checker();
    // The right (blue) half as a sprite, pivot at its centre, 1 pixel per unit.
    Sprite blue(tex, {2, 0, 2, 2}, {0.5f, 0.5f}, 1.f, "blue");
    OffscreenRenderer r(64, 64);
    r.BeginFrame({0, 0, 0, 1});
    // Scale to 20x20 and place at (32, 32); y flips to the renderer's y-down pixels.
    r.DrawSprite(blue, gfx::Affine::Translate(32, 32) * gfx::Affine::Scale(10, -10), {1, 1, 1, 1});
    // Two units scaled by 10 about the centre pivot cover x 22 to 42, so 32 is the middle and 45
    // lies just past the edge. Red at the middle would mean that the left half of the texture had
    // leaked into the region.
    EXPECT_EQ(At(r, 32, 32).b, 255);
    EXPECT_EQ(At(r, 32, 32).r, 0);
    EXPECT_EQ(At(r, 45, 32).b, 0);

    // A tint multiplies; grey-scale turns blue into its luma.
    r.BeginFrame({0, 0, 0, 1});
    r.DrawSprite(blue, gfx::Affine::Translate(32, 32) * gfx::Affine::Scale(10, -10), {1, 1, 0.5f, 1});
    // Half of 255 is 127.5, with room for rounding either way.
    EXPECT_NEAR(At(r, 32, 32).b, 128, 2);
    r.BeginFrame({0, 0, 0, 1});
    r.DrawSprite(blue, gfx::Affine::Translate(32, 32) * gfx::Affine::Scale(10, -10), {1, 1, 1, 1}, true);
    const Px g = At(r, 32, 32);
    EXPECT_EQ(g.r, g.b);
    // The usual luma weight of blue is 0.114, and 0.114 of 255 is about 29.
    EXPECT_NEAR(g.r, 29, 2);

    // Rotated a quarter turn, a 40x4 bar becomes 4x40.
    Sprite whole(tex, {0, 0, 4, 2}, {0.5f, 0.5f}, 1.f);
    r.BeginFrame({0, 0, 0, 1});
    // The rightmost transform applies first: the 4 x 2 sprite is scaled to 40 x 4, then turned,
    // then moved to the centre. In any other order the scale would stretch the wrong axis or the
    // move would be turned too.
    r.DrawSprite(whole,
                 gfx::Affine::Translate(32, 32) * gfx::Affine::Rotate(std::acos(-1.f) / 2) * gfx::Affine::Scale(10, 2),
                 {1, 1, 1, 1});
    // The upright bar covers x 30 to 34 and y 12 to 52. (32, 14) is therefore inside it, while
    // (14, 32) would be lit only if the bar had stayed flat.
    EXPECT_GT(At(r, 32, 14).r + At(r, 32, 14).b, 0);
    EXPECT_EQ(At(r, 14, 32).r + At(r, 14, 32).b, 0);
}

TEST_F(RenderTest, TexturesChangedAfterUploadAreUploadedAgain) {
    auto tex = Checker();
    Sprite s(tex, {0, 0, 4, 2}, {0, 0}, 1.f);
    OffscreenRenderer r(8, 4);
    r.BeginFrame({0, 0, 0, 1});
    // With the pivot in the corner and y flipped, the sprite grows upwards from y 4, and twice its
    // 4 x 2 size fills the 8 x 4 frame.
    r.DrawSprite(s, gfx::Affine::Translate(0, 4) * gfx::Affine::Scale(2, -2), {1, 1, 1, 1});
    EXPECT_EQ(At(r, 1, 1).r, 255);
    std::vector<uint32_t> green(8, 0xff00ff00u);
    // The texture object stays the same and has already been drawn by this renderer, so a copy
    // kept from the first draw would still show red below.
    tex->SetPixels(green.data());
    r.BeginFrame({0, 0, 0, 1});
    r.DrawSprite(s, gfx::Affine::Translate(0, 4) * gfx::Affine::Scale(2, -2), {1, 1, 1, 1});
    EXPECT_EQ(At(r, 1, 1).g, 255);
    EXPECT_EQ(At(r, 1, 1).r, 0);
}

TEST_F(RenderTest, CameraMapsScreenAndWorldBothWays) {
    Camera cam;
    cam.SetViewport(1280, 720);
    // Half the height of the view in world units: the screen's 720 rows span y -1.016 to 1.016.
    cam.orthographicSize = 2.032f * 0.5f;
    cam.position = {1, 0, -10};
    // The middle of the screen maps to the camera's own x and y. The third value is a distance in
    // front of the camera, so -10 plus 10 gives world z 0.
    const gfx::Vec3 w = cam.ScreenToWorld({640, 360, 10});
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 0, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    // Screen y counts upwards, so 720 is the top edge, one orthographicSize above the camera.
    const gfx::Vec3 top = cam.ScreenToWorld({640, 720, 10});
    EXPECT_NEAR(top.y, 1.016f, 1e-5);
    const gfx::Vec2 back = cam.WorldToScreen({2, 0.5f, 0});
    // The depth differs from the one used above, which is harmless here: the view is orthographic,
    // so only z depends on it, and z is not compared.
    const gfx::Vec3 again = cam.ScreenToWorld({back.x, back.y, 0});
    EXPECT_NEAR(again.x, 2, 1e-4);
    EXPECT_NEAR(again.y, 0.5f, 1e-4);
    // Renderer pixels are y down: world y up lands higher on screen.
    const gfx::Vec2 p = cam.WorldToRenderer().Apply({1, 1.016f});
    EXPECT_NEAR(p.y, 0, 1e-3);
}

TEST_F(RenderTest, QueueOrdersByLayerThenOrderThenSubmission) {
    // The layers are static state shared by the whole process. They are reset before the test so
    // its ids don't depend on earlier tests, and after it so later tests don't see them.
    SortingLayers::Reset();
    const int back = SortingLayers::Add("Background");
    const int front = SortingLayers::Add("Foreground");
    std::string seen;
    RenderQueue q;
    OffscreenRenderer r(4, 4);
    // Submitted first and with the lowest order, yet expected last: overlays run after all the
    // layers.
    q.SubmitOverlay(-5, [&](Renderer&) { seen += "O"; });
    q.Submit(front, -100, [&](Renderer&) { seen += "F"; });
    q.Submit(back, 7, [&](Renderer&) { seen += "b"; });
    q.Submit(back, 3, [&](Renderer&) { seen += "a"; });
    q.Submit(back, 3, [&](Renderer&) { seen += "A"; });
    q.Submit(0, 100, [&](Renderer&) { seen += "D"; });
    q.Flush(r);
    // D comes first because layer 0 precedes the added layers, even with order 100. In the back
    // layer, a and A share order 3 and keep their submission order, then b follows with 7. F has
    // order -100 but a later layer, so the layer decides.
    EXPECT_EQ(seen, "DaAbFO");
    SortingLayers::Reset();
}

TEST_F(RenderTest, AtlasFindsSpritesByName) {
    auto tex = Checker();
    SpriteAtlas atlas("cue_pack");
    atlas.Add(std::make_shared<Sprite>(tex, gfx::RectF{0, 0, 2, 2}, gfx::Vec2{0.5f, 0.5f}, 100.f, "INVENTORY_CUE_009"));
    ASSERT_TRUE(atlas.GetSprite("INVENTORY_CUE_009"));
    // The region stays in texels; the 100 pixels per unit given above does not scale it.
    EXPECT_EQ(atlas.GetSprite("INVENTORY_CUE_009")->Region().w, 2);
    // Names match by exact case.
    EXPECT_FALSE(atlas.GetSprite("inventory_cue_009"));
}

TEST_F(RenderTest, CopyToScalesTheFrameIntoATexture) {
    OffscreenRenderer r(64, 32);
    r.BeginFrame({0, 0, 0, 1});
    r.FillRect({0, 0, 32, 32}, {1, 0, 0, 1});
    // The target has another shape than the frame, so x shrinks by 4 and y by 2. The red half, 32
    // columns wide, becomes columns 0 to 7; samples at 2 and 12 stay away from that edge, where
    // scaling may mix colours.
    auto target = Texture::Blank(16, 16);
    ASSERT_TRUE(r.CopyTo(*target));
    EXPECT_EQ(target->PixelAt(2, 8) & 0xff, 0xffu);
    EXPECT_EQ(target->PixelAt(12, 8) & 0xff, 0u);
}

// Turned and mirrored quads are drawn by the offscreen renderer itself. A half turn, a quarter turn or a mirror
// of a picture must look exactly like the picture turned beforehand and drawn straight (by SDL's blitter).
TEST_F(RenderTest, TurnedQuadsLookLikeTheTurnedPictureDrawnStraight) {
    // Width and height differ so that a quarter turn which forgot to swap them would be caught.
    const int w = 16, h = 12;
    std::vector<uint32_t> px(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Every fifth diagonal is clear and the other texels get more opaque down the picture,
            // from 120 to 230. The largest channel values are 225, 235 and 165, so none spills
            // into its neighbour when packed below.
            const uint32_t a = (x + y) % 5 == 0 ? 0 : 120 + 10 * y;
            px[y * w + x] = a << 24 | uint32_t(15 * y) << 16 | uint32_t(100 + 9 * x) << 8 | uint32_t(15 * x);
        }
    }
    // The same picture turned: by half a turn, mirrored left to right, and by a quarter turn (clockwise on screen).
    std::vector<uint32_t> half(px.size()), mirror(px.size()), quarter(px.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The top left texel shows the three mappings: it goes to the bottom right in half, to
            // the top right in mirror, and to the top right of a picture 12 wide and 16 high in
            // quarter.
            half[(h - 1 - y) * w + (w - 1 - x)] = px[y * w + x];
            mirror[y * w + (w - 1 - x)] = px[y * w + x];
            quarter[x * h + (h - 1 - y)] = px[y * w + x];
        }
    }
    const float pi = std::acos(-1.f);
    struct Case {
        const char* name;
        std::vector<uint32_t>* turned;
        int tw, th;
        // The negative y scale is the flip to y-down pixels that the straight drawing has as well,
        // not part of the turn. Only the mirror case also negates x.
        gfx::Affine m; // how the original is drawn
    };
    Case cases[] = {
        {"half turn", &half, w, h, gfx::Affine::Trs({80, 60}, pi, {4, -4})},
        {"mirror", &mirror, w, h, gfx::Affine::Trs({80, 60}, 0, {-4, -4})},
        {"quarter turn", &quarter, h, w, gfx::Affine::Trs({80, 60}, pi / 2, {4, -4})},
    };
    auto original = Texture::FromPixels(w, h, px.data(), "pattern");
    Sprite sprite(original, {0, 0, float(w), float(h)}, {0.5f, 0.5f}, 1.f);
    for (Case& c : cases) {
        auto turnedTex = Texture::FromPixels(c.tw, c.th, c.turned->data(), "turned");
        Sprite turned(turnedTex, {0, 0, float(c.tw), float(c.th)}, {0.5f, 0.5f}, 1.f);
        OffscreenRenderer mine(160, 120), straight(160, 120);
        // The background changes colour at x 80, through the middle of the picture, so translucent
        // texels are blended over two different colours.
        for (OffscreenRenderer* r : {&mine, &straight}) {
            r->BeginFrame({0.2f, 0.3f, 0.4f, 1});
            r->FillRect({0, 0, 80, 120}, {0.9f, 0.8f, 0.1f, 1});
        }
        mine.DrawSprite(sprite, c.m, {1, 0.8f, 1, 0.9f});
        // Four pixels a texel, as in the transforms above, so both pictures cover the same area
        // around (80, 60).
        straight.DrawSprite(turned, gfx::Affine::Translate(80, 60) * gfx::Affine::Scale(4, -4), {1, 0.8f, 1, 0.9f});
        std::vector<uint32_t> a, b;
        ASSERT_TRUE(mine.ReadPixels(a));
        ASSERT_TRUE(straight.ReadPixels(b));
        // Tint and blend round a little differently from SDL's: a step or two a channel.
        const enginetest::ImageDiff d = enginetest::ComparePixels(a, b, 160, 120, 4);
        EXPECT_EQ(d.pixelsOver, 0) << c.name << ": " << d.message;
        EXPECT_NE(a[60 * 160 + 80], b[0]) << c.name; // the picture is there
    }
}

// Any other turn: the same pixels as SDL's own triangle path but along the edges, and nothing outside the clip.
TEST_F(RenderTest, TurnedQuadsCoverWhatTheTrianglePathCoversAndKeepToTheClip) {
    OffscreenRenderer mine(160, 120), sdl(160, 120);
    const gfx::Affine m = gfx::Affine::Trs({80, 60}, 0.7f, {1, -1});
    // The corners go round the quad in order, each carried through the same turn of 0.7 radians.
    const gfx::Vec2 q[4] = {m.Apply({-30, -20}), m.Apply({30, -20}), m.Apply({30, 20}), m.Apply({-30, 20})};
    for (OffscreenRenderer* r : {&mine, &sdl}) {
        r->BeginFrame({0, 0, 0, 1});
    }
    mine.DrawQuad(nullptr, q, {0, 0, 1, 1}, {0.2f, 0.9f, 0.4f, 0.6f});
    // The qualified name skips the override, so this frame comes from the base class although the
    // object is an OffscreenRenderer.
    sdl.Renderer::DrawQuad(nullptr, q, {0, 0, 1, 1}, {0.2f, 0.9f, 0.4f, 0.6f});
    std::vector<uint32_t> a, b;
    ASSERT_TRUE(mine.ReadPixels(a));
    ASSERT_TRUE(sdl.ReadPixels(b));
    const enginetest::ImageDiff d = enginetest::ComparePixels(a, b, 160, 120, 2);
    // The quad covers about 2400 pixels, so a wrong colour or a missing part inside would far
    // exceed this limit, while differing choices along the outline stay within it.
    EXPECT_LE(d.pixelsOver, 120) << d.message; // the outline of a 60 x 40 quad is about 200 pixels
    const Px inside = At(mine, 80, 60);
    // 0.2 x 0.6 x 255 is 30.6 and 0.9 x 0.6 x 255 is 137.7, each rounded to the nearest step.
    EXPECT_EQ(inside.r, 31); // 0.2 * 0.6 of 255 over black
    EXPECT_EQ(inside.g, 138);

    // The clip's corners are about 14 pixels from the quad's centre and its nearest side is 20, so
    // the clip lies wholly inside. Each pixel in it must then be lit and each one outside it
    // black.
    const gfx::RectI clip{70, 50, 20, 20};
    mine.BeginFrame({0, 0, 0, 1});
    mine.SetClip(&clip);
    mine.DrawQuad(nullptr, q, {0, 0, 1, 1}, {1, 1, 1, 1});
    mine.SetClip(nullptr);
    ASSERT_TRUE(mine.ReadPixels(a));
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            const bool in = x >= 70 && x < 90 && y >= 50 && y < 70;
            ASSERT_EQ((a[y * 160 + x] & 0xff) != 0, in) << x << "," << y;
        }
    }
}

// Straight quads drawn at another size than their texels: the same picture as SDL's own scaled copy, in and
// partly out of the frame and the clip, tinted and translucent, over a background.
TEST_F(RenderTest, StraightScaledQuadsGiveTheSamePictureAsSdlsOwnCopy) {
    std::vector<uint32_t> noise(97 * 61);
    uint32_t seed = 12345;
    for (uint32_t& p : noise) {
        // Unsigned arithmetic wraps by definition, so the fixed seed gives the same noise in each
        // run and a failure can be repeated.
        seed = seed * 1664525u + 1013904223u;
        p = seed | ((seed >> 24) > 200 ? 0xff000000u : 0u); // a third or so fully opaque, the rest translucent
    }
    const TexturePtr picture = Texture::FromPixels(97, 61, noise.data(), "noise");
    struct Case {
        float x, y, w, h;
        gfx::RectF uv;
        gfx::Rgba tint;
        bool clip;
    } cases[] = {
        {10.3f, 7.8f, 48.5f, 30.2f, {0, 0, 1, 1}, {1, 1, 1, 1}, false},                 // smaller
        {20.6f, 15.1f, 131.7f, 83.4f, {0, 0, 1, 1}, {0.8f, 0.6f, 1, 0.7f}, false},      // larger, tinted
        {-30.4f, 40.2f, 120.0f, 70.0f, {0.25f, 0.1f, 0.5f, 0.8f}, {1, 1, 1, 1}, false}, // a region, cut by the edge
        {30.0f, 20.0f, 100.0f, 80.0f, {0, 0, 1, 1}, {1, 1, 1, 0.5f}, true},             // cut by the clip
    };
    for (const Case& c : cases) {
        OffscreenRenderer mine(160, 120), sdl(160, 120);
        const gfx::Vec2 q[4] = {{c.x, c.y}, {c.x + c.w, c.y}, {c.x + c.w, c.y + c.h}, {c.x, c.y + c.h}};
        // Covers x 40 to 89 and y 30 to 69. The one case that uses it spans 30 to 130 by 20 to
        // 100, so it is cut on all four sides.
        const gfx::RectI clip{40, 30, 50, 40};
        for (OffscreenRenderer* r : {&mine, &sdl}) {
            r->BeginFrame({0.3f, 0.5f, 0.2f, 1});
            r->SetClip(c.clip ? &clip : nullptr);
        }
        mine.DrawQuad(picture.get(), q, c.uv, c.tint);
        // SdlRenderer's version, named outright, is the reference; the line above goes through the
        // offscreen renderer's own.
        sdl.SdlRenderer::DrawQuad(picture.get(), q, c.uv, c.tint);
        std::vector<uint32_t> a, b;
        ASSERT_TRUE(mine.ReadPixels(a));
        ASSERT_TRUE(sdl.ReadPixels(b));
        // A channel may be off by one step from rounding, but no pixel may differ by more.
        const enginetest::ImageDiff d = enginetest::ComparePixels(a, b, 160, 120, 1);
        EXPECT_EQ(d.pixelsOver, 0) << c.w << " x " << c.h << ": " << d.message;
    }
}

// Flat fills and copies at the texels' size, filled by the offscreen renderer itself: exactly SDL's pixels, over a
// background of every colour and alpha, whole, cut by the frame and the clip, tinted, translucent and plain.
TEST_F(RenderTest, StraightFillsAndCopiesGiveExactlySdlsPixels) {
    auto noiseTexture = [](int w, int h, uint32_t seed, const char* name) {
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        for (uint32_t& p : px) {
            seed = seed * 1664525u + 1013904223u;
            // The top three bits choose the kind: 0 makes a texel opaque, 1 makes it clear, and 2
            // to 7 leave its alpha as drawn.
            const uint32_t kind = seed >> 29; // some texels opaque, some clear, the rest anything
            p = kind == 0 ? seed | 0xff000000u : kind == 1 ? seed & 0x00ffffffu : seed;
        }
        return Texture::FromPixels(w, h, px.data(), name);
    };
    const TexturePtr background = noiseTexture(160, 120, 777, "background");
    const TexturePtr picture = noiseTexture(97, 61, 4242, "picture");
    std::vector<uint32_t> solid(40 * 30, 0xff3388ccu);
    const TexturePtr opaque = Texture::FromPixels(40, 30, solid.data(), "opaque");
    // A copy is at the texels' size when the quad matches its share of the texture: the region
    // copy shows half of 97 x 61 each way, which is its 48.5 x 30.5. The table holds plain
    // pointers, so the textures above must outlive it.
    struct Case {
        const char* what;
        const Texture* texture;
        float x, y, w, h;
        gfx::RectF uv;
        gfx::Rgba tint;
        bool clip;
    } cases[] = {
        // clang-format off
        {"opaque fill", nullptr, 10.7f, 5.2f, 60.9f, 33.5f, {0, 0, 1, 1}, {0.9f, 0.2f, 0.4f, 1}, false},
        {"translucent fill", nullptr, 20.3f, 15.8f, 100.4f, 70.1f, {0, 0, 1, 1}, {0.1f, 0.7f, 0.3f, 0.45f}, false},
        {"fill past the frame", nullptr, -15.5f, -9.9f, 200.f, 40.f, {0, 0, 1, 1}, {1, 1, 0, 0.8f}, false},
        {"fill cut by the clip", nullptr, 30.f, 20.f, 90.f, 90.f, {0, 0, 1, 1}, {0.2f, 0.2f, 0.9f, 0.6f}, true},
        {"plain copy", picture.get(), 12.4f, 9.6f, 97.f, 61.f, {0, 0, 1, 1}, {1, 1, 1, 1}, false},
        {"tinted copy", picture.get(), 30.f, 40.f, 97.f, 61.f, {0, 0, 1, 1}, {0.8f, 0.5f, 0.3f, 1}, false},
        {"translucent copy", picture.get(), 5.f, 50.5f, 97.f, 61.f, {0, 0, 1, 1}, {1, 1, 1, 0.6f}, false},
        {"region copy", picture.get(), 70.f, 10.f, 48.5f, 30.5f, {0.25f, 0.25f, 0.5f, 0.5f}, {0.5f, 1, 0.7f, 0.9f}, false},
        {"copy past the frame", picture.get(), -40.3f, 80.2f, 97.f, 61.f, {0, 0, 1, 1}, {1, 1, 1, 1}, false},
        {"plain copy cut by the clip", picture.get(), 20.f, 10.f, 97.f, 61.f, {0, 0, 1, 1}, {1, 1, 1, 1}, true},
        {"tinted copy cut by the clip", picture.get(), 60.f, 50.f, 97.f, 61.f, {0, 0, 1, 1}, {0.3f, 0.9f, 1, 0.7f}, true},
        {"opaque copy", opaque.get(), 33.f, 22.f, 40.f, 30.f, {0, 0, 1, 1}, {0.6f, 0.6f, 0.6f, 1}, false},
        {"opaque scaled up", opaque.get(), 3.5f, 2.5f, 150.f, 110.f, {0, 0, 1, 1}, {1, 0.8f, 0.9f, 1}, false},
        {"opaque scaled down", opaque.get(), 50.f, 40.f, 25.f, 20.f, {0, 0, 1, 1}, {1, 1, 1, 1}, false},
        {"translucent scaled", picture.get(), 1.f, 2.f, 150.f, 100.f, {0, 0, 1, 1}, {1, 1, 1, 0.8f}, false},
        {"scaled past the frame", picture.get(), -20.6f, 30.3f, 130.2f, 140.7f, {0, 0, 1, 1}, {1, 1, 1, 1}, false},
        {"tinted scaled past the frame", picture.get(), 100.4f, -35.2f, 90.f, 70.f, {0.1f, 0.2f, 0.7f, 0.6f}, {0.9f, 0.4f, 0.8f, 0.75f}, false},
        {"opaque scaled past the frame", opaque.get(), -60.f, -50.f, 300.f, 250.f, {0, 0, 1, 1}, {1, 1, 1, 1}, false},
        {"scaled past the frame and the clip", picture.get(), -10.f, 20.f, 120.f, 110.f, {0, 0, 1, 1}, {1, 1, 1, 1}, true},
        {"scaled up, cut by the clip", picture.get(), 35.3f, 25.8f, 130.f, 90.f, {0, 0, 1, 1}, {1, 1, 1, 1}, true},
        {"scaled down, cut by the clip", picture.get(), 45.f, 33.f, 60.7f, 41.2f, {0, 0, 1, 1}, {0.7f, 1, 0.9f, 0.8f}, true},
        {"region scaled, cut by the clip on every side", picture.get(), 20.f, 10.f, 130.f, 100.f, {0.2f, 0.1f, 0.6f, 0.7f}, {1, 0.6f, 0.6f, 1}, true},
        {"opaque scaled, cut by the clip", opaque.get(), 10.f, 50.f, 100.f, 55.f, {0, 0, 1, 1}, {1, 1, 1, 1}, true},
        {"near its size, copied", picture.get(), 20.2f, 30.1f, 97.6f, 61.7f, {0, 0, 1, 1}, {1, 1, 1, 1}, false},
        // clang-format on
    };
    const gfx::RectI clip{40, 30, 50, 40};
    const gfx::Vec2 whole[4] = {{0, 0}, {160, 0}, {160, 120}, {0, 120}};
    for (const Case& c : cases) {
        OffscreenRenderer mine(160, 120), sdl(160, 120);
        const gfx::Vec2 q[4] = {{c.x, c.y}, {c.x + c.w, c.y}, {c.x + c.w, c.y + c.h}, {c.x, c.y + c.h}};
        for (OffscreenRenderer* r : {&mine, &sdl}) {
            r->BeginFrame({0, 0, 0, 0});
            // Both frames get the background through SDL's path, so they start out equal and a
            // difference can only come from the draw under test. It goes over a fully transparent
            // clear, which leaves varied alpha in the frame, and before the clip is set, so that
            // it fills the whole frame.
            r->SdlRenderer::DrawQuad(background.get(), whole, {0, 0, 1, 1}, {1, 1, 1, 1});
            r->SetClip(c.clip ? &clip : nullptr);
        }
        mine.DrawQuad(c.texture, q, c.uv, c.tint);
        sdl.SdlRenderer::DrawQuad(c.texture, q, c.uv, c.tint);
        // Quads the offscreen renderer fills itself must still be counted as SDL's path counts
        // them.
        EXPECT_EQ(mine.DrawCalls(), sdl.DrawCalls()) << c.what;
        std::vector<uint32_t> a, b;
        ASSERT_TRUE(mine.ReadPixels(a));
        ASSERT_TRUE(sdl.ReadPixels(b));
        // No tolerance: a single step in one channel counts as a difference.
        const enginetest::ImageDiff d = enginetest::ComparePixels(a, b, 160, 120, 0);
        EXPECT_EQ(d.pixelsOver, 0) << c.what << ": " << d.message << " (largest step " << d.maxChannelDelta << ")";
    }
}

namespace {

// Encodes a texture as PNG by saving it to a temporary file and reading that back. The file name
// is fixed, so each call overwrites the last one's file.
std::vector<uint8_t> PngBytesOf(const TexturePtr& t) {
    const std::string path = ::testing::TempDir() + "render_test_picture.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, t->Width(), t->Height(), 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < t->Height(); ++y) {
        for (int x = 0; x < t->Width(); ++x) {
            // The pitch is in bytes and may include padding, so it is divided by 4 to step in
            // pixels.
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = t->PixelAt(x, y);
        }
    }
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    // Binary mode keeps the bytes as written, with no line-end conversion.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(RenderTest, BytesDecodeOnlyAsPngOrJpeg) {
    const std::vector<uint8_t> png = PngBytesOf(Checker());
    const auto picture = Texture::FromBytes(png.data(), png.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 4);
    // PNG is lossless, so the texel must come back exactly. (3, 1) is in the blue half, where
    // swapped red and blue would show.
    EXPECT_EQ(picture->PixelAt(3, 1), Checker()->PixelAt(3, 1));

    // SDL_image can decode SVG as well, so merely passing the bytes on to it could accept this
    // one.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" "
                            "height=\"4\"/></svg>";
    // The first half keeps the PNG signature, so a check of the leading bytes alone would let it
    // through.
    const std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    const std::string notPicture = "<svgdn/7g";
    struct Case {
        const char* what;
        const void* data;
        size_t size;
    } cases[] = {{"an SVG", svg.data(), svg.size()},
                 {"broken SVG-like text", notPicture.data(), notPicture.size()},
                 {"half a PNG", truncated.data(), truncated.size()},
                 {"nothing", png.data(), 0}};
    for (const Case& c : cases) {
        // The last case has a valid pointer but size 0, so the size must be respected before any
        // byte is read.
        EXPECT_FALSE(Texture::FromBytes(c.data, c.size)) << c.what;
    }
}
