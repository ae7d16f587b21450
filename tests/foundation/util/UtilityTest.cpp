#include "foundation/util/Utility.h"

#include "foundation/util/FoundationLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation {
namespace {

using Map = std::map<std::string, std::string>;

TEST(ParseQueryStringTest, ReadsNamesWithDotsAndStopsValuesAtSeparators) {
    EXPECT_EQ(Utility::ParseQueryString("https://host.example/page?a=1&b.c=x"), (Map{{"a", "1"}, {"b.c", "x"}}));
    EXPECT_EQ(Utility::ParseQueryString("app://open/path?x=1?y=2&z=3"), (Map{{"x", "1"}, {"y", "2"}, {"z", "3"}}));
}

TEST(ParseQueryStringTest, SkipsNamesThatDoNotStartWithAWordCharacter) {
    EXPECT_EQ(Utility::ParseQueryString("https://h/p?.a=1&-b=2&c=3"), (Map{{"c", "3"}}));
    // An empty value or a missing "=" is not a pair.
    EXPECT_EQ(Utility::ParseQueryString("https://h/p?a=&b&c=4"), (Map{{"c", "4"}}));
}

TEST(ParseQueryStringTest, LooksOnlyAtPathAndQuery) {
    // The fragment and the authority are not part of the path and query.
    EXPECT_EQ(Utility::ParseQueryString("https://u&x=1@h/p?a=1#&b=2"), (Map{{"a", "1"}}));
    EXPECT_TRUE(Utility::ParseQueryString("https://host.example").empty());
    EXPECT_TRUE(Utility::ParseQueryString("").empty());
}

TEST(ParseQueryStringTest, PersianNamesAreWordCharacters) {
    EXPECT_EQ(Utility::ParseQueryString("https://h/p?کد=۱۲۳&نام.کاربر=علی"),
              (Map{{"کد", "۱۲۳"}, {"نام.کاربر", "علی"}}));
}

TEST(ParseQueryStringTest, RepeatedNameKeepsTheFirstValueAndLogs) {
    std::vector<std::string> lines;
    const auto previous = FoundationLog::SetSink(
        [&](FoundationLog::Level, std::string_view line) { lines.emplace_back(line); });
    const Map parsed = Utility::ParseQueryString("https://h/p?a=1&a=2&b=3");
    FoundationLog::SetSink(previous);
    EXPECT_EQ(parsed, (Map{{"a", "1"}, {"b", "3"}}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'a'"), std::string::npos);
}

TEST(GetNextItemOfTest, ReturnsTheFollowingElementOrTheDefault) {
    const std::vector<std::string> people{"ali", "sara", "reza"};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Utility::GetNextItemOf(people, std::string("ali")), "sara");
    EXPECT_EQ(Utility::GetNextItemOf(people, std::string("reza")), "");
    EXPECT_EQ(Utility::GetNextItemOf(people, std::string("nima")), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Next person: sara\nNo next person available.\nCurrent person not found.\n");
    ::testing::internal::CaptureStdout();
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
