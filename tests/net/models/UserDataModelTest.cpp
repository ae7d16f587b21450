/*
 * Checks that a UserProfile parsed from JSON and written back indented reproduces its fixture's
 * text, and that a value of the wrong type is refused with an error naming its key.
 */
#include "net/models/UserProfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace Tavrin::Network::Api;
namespace json = pool::json;

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(POOL_SOURCE_DIR) + "/tests/net/models/fixtures/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UserProfileTest, FixtureRoundTripsByteForByte) {
    std::string text = Fixture("UserProfile.json");
    auto r = json::Parse<UserProfile>(text);
    ASSERT_TRUE(r.Ok()) << r.GetError().Text();
    EXPECT_EQ(r->username, "ali1234");
    EXPECT_TRUE(r->isVip);
    EXPECT_FALSE(r->isBot);
    // Write leaves off the fixture's final newline, so it is added here; a change in key order or
    // indentation fails the comparison.
    EXPECT_EQ(json::Write(r.Value(), json::Format::Indented) + "\n", text);
}

TEST(UserProfileTest, WrongTypeNamesTheKey) {
    auto r = json::Parse<UserProfile>(R"({"isVip":"yes"})");
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.GetError().Text(), "isVip: expected boolean, got string");
}

} // namespace
