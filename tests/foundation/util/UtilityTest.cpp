/*
 * Checks the string, time and list helpers of Utility against exact results. The query-string
 * cases compare whole maps, so an extra or missing pair fails just as a wrong value does. The
 * countdown cases run from one table of spans and texts. The helpers that draw random numbers are
 * made repeatable by seeding engine::Random before the draws. GetNextItemOf is also held to the
 * text it prints, so its test captures standard output around the calls.
 */
#include "foundation/util/Utility.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace foundation {
namespace {

using Map = std::map<std::string, std::string>;

TEST(ParseQueryStringTest, ReadsNamesWithDotsAndStopsValuesAtSeparators) {
    EXPECT_EQ(Utility::ParseQueryString("https://host.example/page?a=1&b.c=x"), (Map{{"a", "1"}, {"b.c", "x"}}));
    // A second "?" ends a value just as "&" does: x stops at 1, and y=2 is read as a pair of its
    // own.
    EXPECT_EQ(Utility::ParseQueryString("app://open/path?x=1?y=2&z=3"), (Map{{"x", "1"}, {"y", "2"}, {"z", "3"}}));
}

TEST(ParseQueryStringTest, SkipsNamesThatDoNotStartWithAWordCharacter) {
    // ".a" and "-b" are dropped whole, not trimmed to "a" and "b", and the pair after them is
    // still read.
    EXPECT_EQ(Utility::ParseQueryString("https://h/p?.a=1&-b=2&c=3"), (Map{{"c", "3"}}));
    // An empty value or a missing "=" is not a pair.
    EXPECT_EQ(Utility::ParseQueryString("https://h/p?a=&b&c=4"), (Map{{"c", "4"}}));
}

// Both decoys have the shape of a pair: "&x=1" stands before the "@" of the authority and "&b=2"
// after the "#". Only a=1, which lies between them, counts.
TEST(ParseQueryStringTest, LooksOnlyAtPathAndQuery) {
    // The fragment and the authority are not part of the path and query.
    EXPECT_EQ(Utility::ParseQueryString("https://u&x=1@h/p?a=1#&b=2"), (Map{{"a", "1"}}));
    // With no path or query, or no text at all, the result is an empty map and not a failure.
    EXPECT_TRUE(Utility::ParseQueryString("https://host.example").empty());
    EXPECT_TRUE(Utility::ParseQueryString("").empty());
}

TEST(ParseQueryStringTest, PersianNamesAreWordCharacters) {
    // The second name joins two Persian words with a dot, and the first value is in Persian
    // digits. Both come back unchanged.
    EXPECT_EQ(Utility::ParseQueryString("https://h/p?کد=۱۲۳&نام.کاربر=علی"),
              (Map{{"کد", "۱۲۳"}, {"نام.کاربر", "علی"}}));
}

TEST(ParseQueryStringTest, RepeatedNameKeepsTheFirstValueAndLogs) {
    engine::LogCapture log;
    const Map parsed = Utility::ParseQueryString("https://h/p?a=1&a=2&b=3");
    const auto lines = log.Texts(engine::LogLevel::Warning);
    EXPECT_EQ(parsed, (Map{{"a", "1"}, {"b", "3"}}));
    // a=2 costs one warning that quotes the name, and b=3 after the duplicate is still read.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'a'"), std::string::npos);
}

struct CountdownCase {
    std::chrono::nanoseconds span;
    const char* expected;
};

class FormatCountdownTest : public ::testing::TestWithParam<CountdownCase> {};

// The word given as second argument ends the expected texts from one hour upward; shorter spans
// and the zero clock go without it.
TEST_P(FormatCountdownTest, PicksTheFormForTheSpan) {
    EXPECT_EQ(Utility::FormatCountdown(GetParam().span, "مانده"), GetParam().expected);
}

using namespace std::chrono_literals;
// The rows sit near the borders between the forms. 72h + 4h shows 3 days and drops the hours,
// while 24h + 5h + 10min shows day and hours and drops the minutes. 3h shows hours alone, but 2h
// 59min 59s still shows its minutes. 500ms is more than zero, so it gets the seconds form with 0
// and not the zero clock.
INSTANTIATE_TEST_SUITE_P(Cases, FormatCountdownTest,
                         ::testing::Values(CountdownCase{0s, "00:00:00"}, CountdownCase{-5s, "00:00:00"},
                                           CountdownCase{72h + 4h, "3 روز مانده"}, CountdownCase{48h, "2 روز مانده"},
                                           CountdownCase{24h + 5h + 10min, "1 روز 5 ساعت مانده"},
                                           CountdownCase{3h, "3 ساعت مانده"},
                                           CountdownCase{2h + 59min + 59s, "2 ساعت 59 دقیقه مانده"},
                                           CountdownCase{1h, "1 ساعت 0 دقیقه مانده"},
                                           CountdownCase{1min + 5s, "1 دقیقه 05 ثانیه"}, CountdownCase{59s, "59 ثانیه"},
                                           CountdownCase{500ms, "0 ثانیه"}));

TEST(ShuffleTest, SwapsEachIndexWithADrawFromTheWholeArray) {
    engine::Random::InitState(42);
    std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7};
    Utility::Shuffle(items);

    // The same seed replays the same draws, so the loop below can repeat the shuffle step by step
    // for an exact comparison.
    engine::Random::InitState(42);
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Range must leave out its upper bound, as index 8 would lie past the eight elements. Each
        // draw covers the whole array and not just the part from i on; another range or number of
        // draws would change the order a seed gives.
        std::swap(expected[i], expected[static_cast<std::size_t>(engine::Random::Range(0, 8))]);
    }
    EXPECT_EQ(items, expected);
    // Swaps only reorder, so sorting has to give back the eight starting values with none lost or
    // doubled.
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    std::vector<int> empty;
    Utility::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(GetRandomTest, DrawsAnElementOrTheDefault) {
    // There is nothing to draw from an empty list, so a default-constructed value comes back.
    EXPECT_EQ(Utility::GetRandom(std::vector<std::string>{}), "");
    engine::Random::InitState(7);
    const std::vector<int> items{10, 20, 30};
    // Fifty draws from three elements give a wrong index many chances to show. The check is for
    // membership, not for an even spread.
    for (int i = 0; i < 50; ++i) {
        const int picked = Utility::GetRandom(items);
        EXPECT_TRUE(picked == 10 || picked == 20 || picked == 30);
    }
}

TEST(GetNextItemOfTest, ReturnsTheFollowingElementOrTheDefault) {
    const std::vector<std::string> people{"ali", "sara", "reza"};
    ::testing::internal::CaptureStdout();
    // The last element and an unknown one both return an empty string, so the printed line is what
    // tells these two outcomes apart.
    EXPECT_EQ(Utility::GetNextItemOf(people, std::string("ali")), "sara");
    EXPECT_EQ(Utility::GetNextItemOf(people, std::string("reza")), "");
    EXPECT_EQ(Utility::GetNextItemOf(people, std::string("nima")), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Next person: sara\nNo next person available.\nCurrent person not found.\n");
    ::testing::internal::CaptureStdout();
    // 4 stands at index 0 and at index 2; the first is followed by 7, the second by 9.
    EXPECT_EQ(Utility::GetNextItemOf(std::vector<int>{4, 7, 4, 9}, 4), 7) << "the first match counts";
    ::testing::internal::GetCapturedStdout();
}

TEST(RevertItemsTest, ReversesInPlace) {
    std::vector<int> items{1, 2, 3};
    Utility::RevertItems(items);
    EXPECT_EQ(items, (std::vector<int>{3, 2, 1}));
    std::vector<int> none;
    Utility::RevertItems(none);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace foundation
