#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphRunCache.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SdlSystem::InitVideo()); }
    static std::string Visual(const std::string& text, TextDirection dir = TextDirection::Auto) {
        TextSettings s;
        s.direction = dir;
        const LaidOutText t = TextLayout::Layout(text, s);
        std::string out;
        for (size_t i = 0; i < t.visualLines.size(); ++i) {
            out += (i ? "\n" : "") + Utf8::Encode(t.visualLines[i]);
        }
        return out;
    }
    static std::string Reversed(const std::string& s) {
        std::u32string u = Utf8::Decode(s);
        return Utf8::Encode(std::u32string(u.rbegin(), u.rend()));
    }
};

} // namespace

// The left-to-right reading of what is shown, for each kind of text a label receives.
TEST_F(TextLayoutTest, PersianSentencesReadRightToLeftWithNumbersInNaturalOrder) {
    struct Case {
        std::string logical;
        std::string visual; // left to right on screen
    };
    const Case cases[] = {
        // Persian digits inside a Persian sentence.
        {"بازی آنلاین ۱۲۳ سکه", Reversed("سکه") + " ۱۲۳ " + Reversed("آنلاین") + " " + Reversed("بازی")},
        // A Latin word inside Persian keeps its own order.
        {"سلام VIP کاربر", Reversed("کاربر") + " VIP " + Reversed("سلام")},
        // Numbers that went through ReverseNumberWithSeparator ("1,234,567" -> "567,234,1", "3.5" -> "5.3").
        {"جایزه 567,234,1 سکه", Reversed("سکه") + " 1,234,567 " + Reversed("جایزه")},
        {"نسخه 5.3", "3.5 " + Reversed("نسخه")},
        {"مبلغ 5,234,1", "1,234,5 " + Reversed("مبلغ")},
        // A plain number without separators needs no help.
        {"سکه 1500", "1500 " + Reversed("سکه")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Visual(c.logical), c.visual) << c.logical;
    }
}

TEST_F(TextLayoutTest, BareNumberLabelsReadInNaturalOrder) {
    for (const char* n : {"1,234,567", "3.5", "12", "Level 12 of 345", "46%"}) {
        EXPECT_EQ(Visual(n), n);
    }
}

TEST_F(TextLayoutTest, NumberRunEndingInASeparatorShowsTheSeparatorAfterTheDigits) {
    // "12, x" passed through the helper gives ",12, x"-like runs: ",12" shows as "12," on screen.
    EXPECT_EQ(Visual("تعداد ,12"), "12, " + Reversed("تعداد"));
}

TEST_F(TextLayoutTest, WrapsInLogicalOrderThenOrdersEachLine) {
    TextSettings s;
    s.fontSize = 24;
    s.boxWidth = 120;
    const std::string text = "اول دوم سوم چهارم پنجم ششم";
    const LaidOutText t = TextLayout::Layout(text, s);
    ASSERT_GE(t.visualLines.size(), 2u);
    // The first logical words are on the first line, at its right end.
    const std::string first = Utf8::Encode(t.visualLines[0]);
    EXPECT_EQ(first.substr(first.size() - std::string("اول").size()), Reversed("اول"));
    EXPECT_EQ(first.find(Reversed("ششم")), std::string::npos);
    const std::string last = Utf8::Encode(t.visualLines.back());
    EXPECT_EQ(last.substr(0, std::string("ششم").size()), Reversed("ششم"));
    EXPECT_LE(t.preferredWidth, 120.5f);
    EXPECT_GT(t.preferredHeight, 2 * 20.f);
}

TEST_F(TextLayoutTest, LineBreaksAndAlignment) {
    TextSettings s;
    s.fontSize = 20;
    s.boxWidth = 300;
    s.horizontal = HorizontalAlign::Right;
    const LaidOutText t = TextLayout::Layout("abc<br>de", s);
    ASSERT_EQ(t.visualLines.size(), 2u);
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_FLOAT_EQ(t.runs[0].rect.x + t.runs[0].rect.w, 300);
    EXPECT_FLOAT_EQ(t.runs[1].rect.x + t.runs[1].rect.w, 300);
    EXPECT_GT(t.runs[1].rect.y, t.runs[0].rect.y);
}

TEST_F(TextLayoutTest, LettersAreJoinedByShaping) {
    // Joined forms are narrower than the letters drawn one by one in their isolated forms.
    TTF_Font* f = FontLibrary::Shared().Get(0, false, 32);
    ASSERT_NE(f, nullptr);
    TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
    TTF_SetFontScriptName(f, "Arab");
    int joined = 0, h = 0;
    TTF_SizeUTF8(f, "سلام", &joined, &h);
    int separate = 0;
    for (const char* letter : {"س", "ل", "ا", "م"}) {
        int w = 0;
        TTF_SizeUTF8(f, letter, &w, &h);
        separate += w;
    }
    EXPECT_LT(joined, separate);
}

TEST_F(TextLayoutTest, MissingGlyphsComeFromTheFallbackFace) {
    EXPECT_EQ(FontLibrary::Shared().FaceFor(U'س'), 0);
    EXPECT_EQ(FontLibrary::Shared().FaceFor(U'A'), 0);
    EXPECT_EQ(FontLibrary::Shared().FaceFor(U'✓'), 1);
    TextSettings s;
    const LaidOutText t = TextLayout::Layout("✓ هدف", s);
    EXPECT_EQ(t.runs.size(), 2u);
}

// An emoji neither face has takes no room and shows nothing, rather than the missing-glyph shape.
TEST_F(TextLayoutTest, ACharacterNoFaceDrawsTakesNoRoom) {
    ASSERT_FALSE(FontLibrary::Shared().Provides(U'\U0001F3C6'));
    EXPECT_TRUE(FontLibrary::Shared().Provides(U'✓'));
    TextSettings s;
    const std::pair<const char*, const char*> cases[] = {
        {"🏆 عالی!", " عالی!"}, {"عالی! 🏆", "عالی!"}, {"عالی!🎱🏆", "عالی!"}};
    for (const auto& [text, without] : cases) {
        EXPECT_FLOAT_EQ(TextLayout::Layout(text, s).preferredWidth, TextLayout::Layout(without, s).preferredWidth)
            << text;
        EXPECT_EQ(Visual(text).find("🏆"), std::string::npos) << text;
    }
    // A bidi mark has no glyph either, but it still orders the line: right to left, the "!" goes to the left end.
    ASSERT_FALSE(FontLibrary::Shared().Provides(0x061C)); // the Arabic letter mark
    std::u32string marked = Utf8::Decode(Visual("\u061CAB!"));
    std::erase_if(marked, [](char32_t c) { return c == 0x061C || c == 0x200B; });
    EXPECT_EQ(Utf8::Encode(marked), "!AB");
}

// SDL ended (as each window test ends it) and started again: text is shaped with fonts opened after the start,
// never with those SDL_ttf freed as it ended, and measures as before.
TEST_F(TextLayoutTest, TextLaysOutAsBeforeOnceSdlEndsAndStartsAgain) {
    TextSettings s;
    GlyphRunCache before;
    const float width = TextLayout::Layout("✓ سلام", s, FontLibrary::Shared(), before).preferredWidth;
    ASSERT_GT(width, 0.0f);
    SdlSystem::Shutdown();
    ASSERT_TRUE(SdlSystem::InitVideo());
    EXPECT_TRUE(FontLibrary::Shared().Provides(U'✓'));
    EXPECT_TRUE(FontLibrary::Shared().Provides(U'ب'));
    GlyphRunCache after;
    EXPECT_FLOAT_EQ(TextLayout::Layout("✓ سلام", s, FontLibrary::Shared(), after).preferredWidth, width);
    EXPECT_GT(TextLayout::Layout("بازی تازه", s, FontLibrary::Shared(), after).preferredWidth, 0.0f);
}

TEST_F(TextLayoutTest, LayingOutAnUnchangedTextShapesNothingNew) {
    GlyphRunCache cache;
    TextSettings s;
    s.boxWidth = 200;
    const std::string text = "<b>تأیید شماره</b> کد به شما ارسال شد، لطفاً پس از دریافت کد آن را وارد کنید!";
    TextLayout::Layout(text, s, FontLibrary::Shared(), cache);
    const size_t shaped = cache.ShapeCount();
    EXPECT_GT(shaped, 0u);
    TextLayout::Layout(text, s, FontLibrary::Shared(), cache);
    EXPECT_EQ(cache.ShapeCount(), shaped);
}

TEST_F(TextLayoutTest, DrawsTintedRunsAndTagColours) {
    OffscreenRenderer r(200, 60);
    r.BeginFrame({0, 0, 0, 1});
    TextSettings s;
    s.fontSize = 40;
    const LaidOutText t = TextLayout::Layout("<color=#FF0000>II</color>II", s);
    TextLayout::Draw(r, t, gfx::Affine::Translate(10, 5), {0, 0, 1, 1});
    std::vector<uint32_t> px;
    ASSERT_TRUE(r.ReadPixels(px));
    int red = 0, blue = 0;
    for (uint32_t p : px) {
        red += (p & 0xff) > 200;
        blue += ((p >> 16) & 0xff) > 200;
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
}
