// The bidirectional order of mixed Persian and Latin text: where no number rule applies it is FriBidi's own
// (UAX #9), including the paragraph direction from the first strong letter; amounts among Persian text keep the
// number rule.
#include "engine/text/Bidi.h"
#include "engine/text/Utf8.h"

#include <fribidi.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

std::string Shown(const std::u32string& text, const std::vector<int>& order) {
    std::u32string out;
    for (int i : order) {
        out += text[static_cast<size_t>(i)];
    }
    return Utf8::Encode(out);
}

std::string Reversed(const std::string& s) {
    std::u32string u = Utf8::Decode(s);
    return Utf8::Encode(std::u32string(u.rbegin(), u.rend()));
}

} // namespace

TEST(BidiTest, MixedTextIsOrderedAsFriBidiOrdersIt) {
    const char* cases[] = {
        "Signing in as guest آرش at http://127.0.0.1:18476/",
        "آرش joined from 10.0.0.2:8080",
        "Score 12, آرش 3 سکه",
        "(آرش) vs (Guest)",
        "Version 1.2.3 - نسخه",
        "آرش, Bob and سارا.",
        "http://host/path?q=آرش&n=2",
        "123 abc آرش",
        "12.5 abc",
        "!!! سلام world",
        "abc [def] آرش {x} 4.5",
    };
    for (const char* c : cases) {
        const std::u32string text = Utf8::Decode(c);
        const auto n = static_cast<FriBidiStrIndex>(text.size());
        std::vector<FriBidiChar> chars(text.begin(), text.end());
        std::vector<FriBidiChar> visual(text.size() + 1);
        std::vector<FriBidiStrIndex> visualToLogical(text.size());
        FriBidiParType base = FRIBIDI_PAR_ON;
        ASSERT_NE(fribidi_log2vis(chars.data(), n, &base, visual.data(), nullptr, visualToLogical.data(), nullptr), 0);
        const std::vector<int> expected(visualToLogical.begin(), visualToLogical.end());

        const Bidi::Paragraph p = Bidi::Resolve(text, TextDirection::Auto);
        EXPECT_EQ(p.rightToLeft, FRIBIDI_IS_RTL(base)) << c;
        const std::vector<int> order = Bidi::VisualOrder(text, p, 0, static_cast<int>(text.size()));
        EXPECT_EQ(Shown(text, order), Shown(text, expected)) << c;
    }
}

TEST(BidiTest, AmountsAmongPersianTextKeepTheNumberRuleWhateverTheParagraph) {
    struct Case {
        std::string logical;
        TextDirection direction;
        std::string visual;
    };
    const Case cases[] = {
        // A left-to-right paragraph (its first strong letter is Latin) with an amount after a Persian word.
        {"Total مبلغ 5,234,1", TextDirection::Auto, "Total 1,234,5 " + Reversed("مبلغ")},
        // The amount before any letter of a right-to-left paragraph.
        {"567,234,1 سکه", TextDirection::Auto, Reversed("سکه") + " 1,234,567"},
        {"5.3", TextDirection::RightToLeft, "3.5"},
    };
    for (const Case& c : cases) {
        const std::u32string text = Utf8::Decode(c.logical);
        const Bidi::Paragraph p = Bidi::Resolve(text, c.direction);
        EXPECT_EQ(Shown(text, Bidi::VisualOrder(text, p, 0, static_cast<int>(text.size()))), c.visual) << c.logical;
    }
}
