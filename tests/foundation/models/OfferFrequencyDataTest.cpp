/*
 * Checks how the stored offer history is read from and written to JSON. A fixture must come back
 * byte for byte, keys may arrive in any order, and malformed text must give an error that starts
 * with the path to the bad value.
 */
#include "foundation/models/OfferFrequencyData.h"
#include "tests/foundation/models/RecordFixture.h"

#include <gtest/gtest.h>

namespace {

using economy::OfferFrequencyData;
namespace json = pool::json;
using records_test::ExpectByteRoundTrip;
using records_test::ReadError;

TEST(OfferFrequencyDataTest, StoredHistoryRoundTripsByteForByte) {
    auto d = ExpectByteRoundTrip<OfferFrequencyData>("tests/foundation/models/fixtures/OfferFrequencyData.json");
    EXPECT_EQ(d.SessionLog.size(), 3u);
    EXPECT_EQ(d.ItemViewLog.at("INVENTORY_CUE_002").back(), "2024-05-03");
    // An unset time is an empty optional, so it can be told apart from a stored empty text.
    EXPECT_FALSE(d.GlobalLastMatchTimestamp);
    const auto& starter = d.Offers.at("OFFER_STARTER_01");
    EXPECT_EQ(starter.ShownCountEver, 4);
    EXPECT_EQ(starter.DismissCount, 3);
    EXPECT_EQ(starter.BlockedUntil, "2024-05-17T18:02:11.0000000Z");
    EXPECT_EQ(starter.PerMilestoneShown.at(12), "2024-05-02T09:00:00.0000000Z");
    EXPECT_EQ(starter.PerItemShown.size(), 2u);
    // A new entry's absent times stay absent rather than becoming empty texts.
    EXPECT_FALSE(d.Offers.at("OFFER_FIRST_WIN").LastShownTimestamp);
}

TEST(OfferFrequencyDataTest, KeysInAnyOrderReadTheSameValues) {
    // Keys are written in sorted order (milestones numerically), so a file in another order reads the same values
    // and is written back sorted.
    auto r = json::Parse<OfferFrequencyData>(
        R"({"Offers":{"B":{"PerMilestoneShown":{"12":"t12","5":"t5"}},"A":{}},"SessionLog":null})");
    ASSERT_TRUE(r.Ok()) << r.GetError().Text();
    // A null list reads as an empty one instead of failing the parse.
    EXPECT_TRUE(r->SessionLog.empty());
    EXPECT_EQ(r->Offers.at("B").PerMilestoneShown.at(5), "t5");
    // Milestones are integer keys, so 5 comes before 12; sorted as text, "12" would come first.
    EXPECT_EQ(json::Write(r->Offers.at("B").PerMilestoneShown), R"({"5":"t5","12":"t12"})");
    EXPECT_EQ(r->Offers.begin()->first, "A");
}

TEST(OfferFrequencyDataTest, MalformedHistoryNamesWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The path adds a name for each nested object and an [index] for an array element. The key
    // 99999999999 is numeric but above 2147483647, so it gives the same error as "level5" instead
    // of wrapping to another milestone.
    const Case cases[] = {
        {R"({"Offers":{"A":{"PerMilestoneShown":{"level5":"t"}}}})",
         "Offers.A.PerMilestoneShown.level5: key is not a 32-bit integer"},
        {R"({"Offers":{"A":{"PerMilestoneShown":{"99999999999":"t"}}}})",
         "Offers.A.PerMilestoneShown.99999999999: key is not a 32-bit integer"},
        {R"({"Offers":{"A":{"PerMilestoneShown":{"7":3}}}})",
         "Offers.A.PerMilestoneShown.7: expected string, got integer"},
        {R"({"Offers":{"A":{"PerMilestoneShown":[]}}})", "Offers.A.PerMilestoneShown: expected object, got array"},
        {R"({"Offers":{"A":{"ShownCountEver":"4"}}})", "Offers.A.ShownCountEver: expected integer, got string"},
        {R"({"ItemViewLog":{"X":"2024-05-01"}})", "ItemViewLog.X: expected array, got string"},
        {R"({"SessionLog":[1]})", "SessionLog[0]: expected string, got integer"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError<OfferFrequencyData>(c.text), c.error) << c.text;
}

} // namespace
