/*
 * Checks how markup becomes plain text plus styles, and how UTF-8 is decoded and encoded. Parse
 * gives the characters without their tags and, in styleOf, an index into styles for each of them,
 * so tests look up a character's style by its place in the plain text.
 */
#include "engine/text/RichText.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RichTextTest, TagsBecomeStylesAndVanish) {
    const StyledText t = RichText::Parse("<size=2em><b>ورود با موبایل</b></size> <br>متن", true, 20);
    EXPECT_EQ(t.PlainUtf8(), "ورود با موبایل \nمتن");
    const CharStyle& title = t.styles[t.styleOf[0]];
    EXPECT_TRUE(title.bold);
    EXPECT_FLOAT_EQ(title.scale, 2);
    const CharStyle& body = t.styles[t.styleOf.back()];
    EXPECT_FALSE(body.bold);
    EXPECT_FLOAT_EQ(body.scale, 1);
}

TEST(RichTextTest, ColoursByHexAndByName) {
    const StyledText t = RichText::Parse("a<color=#4CAF50><b>+5 XP</b></color>b<color=yellow>c</color>", true, 20);
    EXPECT_EQ(t.PlainUtf8(), "a+5 XPbc");
    // Places in "a+5 XPbc": a is 0, the green text 1 to 5, b 6 and c 7.
    const CharStyle& xp = t.styles[t.styleOf[1]];
    ASSERT_TRUE(xp.hasColor);
    // In #4CAF50 the red 4C is 76 and the green AF is 175, each scaled by 255.
    EXPECT_NEAR(xp.color.r, 76 / 255.f, 1e-6);
    EXPECT_NEAR(xp.color.g, 175 / 255.f, 1e-6);
    EXPECT_TRUE(xp.bold);
    EXPECT_FALSE(t.styles[t.styleOf[6]].hasColor); // "b" after </color>
    const CharStyle& c = t.styles[t.styleOf[7]];
    EXPECT_TRUE(c.hasColor);
    EXPECT_FLOAT_EQ(c.color.b, 0.016f);
}

TEST(RichTextTest, ClosingOneKindKeepsTheOthers) {
    // Bold closes while the size opened inside it is still open: y keeps the scale 1.5 but is no
    // longer bold.
    const StyledText t = RichText::Parse("<b><size=1.5em>x</b>y</size>z", true, 20);
    EXPECT_EQ(t.PlainUtf8(), "xyz");
    EXPECT_TRUE(t.styles[t.styleOf[0]].bold);
    EXPECT_FALSE(t.styles[t.styleOf[1]].bold);
    EXPECT_FLOAT_EQ(t.styles[t.styleOf[1]].scale, 1.5f);
    EXPECT_FLOAT_EQ(t.styles[t.styleOf[2]].scale, 1);
}

TEST(RichTextTest, UnknownOrBrokenTagsStayAsText) {
    struct Case {
        const char* in;
        const char* plain;
    };
    // A tag stays when its name or value cannot be read, but a known closing tag vanishes even
    // with nothing open, as after the bad colour.
    const Case cases[] = {
        {"a<i>b", "a<i>b"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<color=#12>x</color>", "<color=#12>x"},
        {"<size=abc>x", "<size=abc>x"},
        {"</b>x", "x"},
        {"<b", "<b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RichText::Parse(c.in, true, 20).PlainUtf8(), c.plain) << c.in;
    }
    EXPECT_EQ(RichText::Parse("<b>x</b>", false, 20).PlainUtf8(), "<b>x</b>");
}

TEST(RichTextTest, MalformedUtf8BecomesReplacementCharacters) {
    // FF can start no sequence and C3 lacks its second byte; each gives one replacement, hence
    // three characters.
    const std::u32string d = Utf8::Decode(std::string("a\xff\xc3", 3));
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[1], 0xFFFDu);
    EXPECT_EQ(d[2], 0xFFFDu);
    EXPECT_EQ(Utf8::Decode("\xed\xa0\x80")[0], 0xFFFDu); // a surrogate
    EXPECT_EQ(Utf8::Encode(Utf8::Decode("سکه ✓")), "سکه ✓");
}
