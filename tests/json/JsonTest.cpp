/*
 * Checks how C++ records turn into JSON text and back: the exact text written, the defaults kept,
 * and the path and reason given for bad input. The records below cover the kinds of member a
 * binding supports, bound either inside the struct or beside it. Parse and Read build a new
 * record, while Populate merges data into a stored one and so treats null and lists differently.
 * Failures come back as results to be tested with Ok() before the value is used, not as
 * exceptions.
 */
#include "json/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace testrecords {

using pool::json::Json;

// LEAVED is third in the list but has the value 3, so a binding that used positions instead of
// values would give 2 and be caught.
enum class Cause { WINNER, TURN_TIMEOUT, LEAVED = 3 };
// Name and Number choose only how the enum is written; either kind can be read from a number or a
// name.
POOL_JSON_ENUM(Cause, Name, WINNER, TURN_TIMEOUT, LEAVED)

enum class Color : int { Open = 0, White = 1, Black = 2, Solids = 3, Stripes = 4 };
POOL_JSON_ENUM(Color, Number, Open, White, Black, Solids, Stripes)

struct Inner {
    int level = 0;
    std::string name;
    // The order listed here is the order in which the keys are written. Reading takes them in any
    // order.
    POOL_JSON_FIELDS(level, name)
    bool operator==(const Inner&) const = default;
};

// Holds one member of each supported kind. The count and ratio defaults are not zero, so a value
// left alone can be told from one that was cleared.
struct Outer {
    bool flag = false;
    int count = 7;
    std::int64_t raw = 0;
    float ratio = 0.1f;
    double exact = 0;
    std::uint8_t small = 0;
    std::optional<int> opt;
    std::optional<Inner> inner;
    std::optional<std::vector<Inner>> players;
    std::vector<int> ids;
    Color color = Color::Open;
    Cause cause = Cause::WINNER;
    std::map<std::string, int> counts;
    // Takes any JSON value as it is, whatever its shape.
    Json extra;
    // The key is written as "default", without the underscore, because that word is a C++ keyword
    // and cannot name a member.
    int default_ = 0;
    POOL_JSON_FIELDS(flag, count, raw, ratio, exact, small, opt, inner, players, ids, color, cause, counts, extra,
                     default_)
    bool operator==(const Outer&) const = default;
};

// A server table: null rows skipped, unlike the plain list beside it.
struct Table {
    pool::json::RowList<Inner> rows;
    // Tells two cases apart: null gives no value, while [null] gives a list that is present but
    // empty.
    std::optional<pool::json::RowList<Inner>> more;
    std::vector<Inner> strict;
    POOL_JSON_FIELDS(rows, more, strict)
};

// The hook adds "Items" after the bound fields when writing. As it is not a bound field, reading
// ignores that key.
struct WithExtra {
    std::vector<int> items;
    POOL_JSON_FIELDS(items)
    void PoolJsonWriteExtra(Json& object) const { object["Items"] = pool::json::ToJson(items); }
};

// Plain structs bound from outside, the way records that may not see JSON are: the same text as Outer and
// WithExtra, which carry their binding inside.
struct PlainInner {
    int level = 0;
    std::string name;
    bool operator==(const PlainInner&) const = default;
};

// Members, defaults and order must stay in step with Outer, because both are compared with the
// same text. A member added to one is needed in the other.
struct PlainOuter {
    bool flag = false;
    int count = 7;
    std::int64_t raw = 0;
    float ratio = 0.1f;
    double exact = 0;
    std::uint8_t small = 0;
    std::optional<int> opt;
    std::optional<PlainInner> inner;
    std::optional<std::vector<PlainInner>> players;
    std::vector<int> ids;
    Color color = Color::Open;
    Cause cause = Cause::WINNER;
    std::map<std::string, int> counts;
    Json extra;
    int default_ = 0;
    bool operator==(const PlainOuter&) const = default;
};

struct PlainWithExtra {
    std::vector<int> items;
};

// The struct itself stays free of JSON; the macro lists its members from outside, and again their
// order is the order of the output.
POOL_JSON_RECORD(PlainInner, level, name)
POOL_JSON_RECORD(PlainOuter, flag, count, raw, ratio, exact, small, opt, inner, players, ids, color, cause, counts,
                 extra, default_)
POOL_JSON_RECORD(PlainWithExtra, items)
inline void PoolJsonWriteExtra(const PlainWithExtra& w, Json& object) { object["Items"] = pool::json::ToJson(w.items); }

} // namespace testrecords

namespace {

using namespace testrecords;
namespace pj = pool::json;

// Written just as the compact writer writes it, so that it can be compared byte for byte: no
// spaces, keys in declared order, Color as a number and Cause as a name. The raw value needs more
// than 32 bits, and the non-Latin name stays plain UTF-8 instead of turning into escapes.
const char* kFull = R"({"flag":true,"count":-12,"raw":-5454608466,"ratio":0.15,"exact":2.5,"small":255,"opt":4,)"
                    R"("inner":{"level":3,"name":"علی"},"players":[{"level":1,"name":"a"},{"level":2,"name":"b"}],)"
                    R"("ids":[0,8,15],"color":3,"cause":"LEAVED","counts":{"x":1,"y":2},"extra":{"any":[1,"two"]},)"
                    R"("default":9})";

TEST(JsonRecord, FullTextRoundTripsByteIdentical) {
    auto r = pj::Parse<Outer>(kFull);
    ASSERT_TRUE(r.Ok()) << r.GetError().Text();
    EXPECT_EQ(r->inner->name, "علی");
    EXPECT_EQ(r->default_, 9);
    EXPECT_EQ(r->color, Color::Solids);
    EXPECT_EQ(pj::Write(r.Value()), kFull);
}

TEST(JsonRecord, IndentedOutputKeepsDeclaredOrder) {
    Inner in{5, "x"};
    // The indented form uses two spaces a level and a space after each colon; the compact form has
    // neither.
    EXPECT_EQ(pj::Write(in, pj::Format::Indented), "{\n  \"level\": 5,\n  \"name\": \"x\"\n}");
    EXPECT_EQ(pj::Write(in), R"({"level":5,"name":"x"})");
}

TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownKeysAreIgnored) {
    // "Count" differs from "count" only in case and is ignored, so keys are case-sensitive, unlike
    // enum names.
    auto r = pj::Parse<Outer>(R"({"unknown":{"deep":[1,2]},"flag":true,"Count":99})");
    ASSERT_TRUE(r.Ok()) << r.GetError().Text();
    Outer expected;
    expected.flag = true;
    // Comparing whole records also catches a change in a member that the checks below do not name.
    EXPECT_EQ(r.Value(), expected);
    EXPECT_EQ(r->count, 7);
    EXPECT_FLOAT_EQ(r->ratio, 0.1f);
}

TEST(JsonRecord, KeysInAnyOrderAreRead) {
    auto r = pj::Parse<Inner>(R"({"name":"n","level":4})");
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Value(), (Inner{4, "n"}));
}

TEST(JsonRecord, AbsentAndNullOptionalsAreNoValueAndWriteNull) {
    // The first text leaves the keys out and the second sets them to null; both must read the
    // same.
    for (const char* text : {R"({})", R"({"opt":null,"inner":null,"players":null})"}) {
        auto r = pj::Parse<Outer>(text);
        ASSERT_TRUE(r.Ok()) << text;
        EXPECT_FALSE(r->opt.has_value()) << text;
        EXPECT_FALSE(r->inner.has_value()) << text;
        EXPECT_FALSE(r->players.has_value()) << text;
        Json written = pj::ToJson(r.Value());
        // at() throws on an absent key, so this also proves that an empty optional is written as
        // null and not dropped.
        EXPECT_TRUE(written.at("opt").is_null());
        EXPECT_TRUE(written.at("inner").is_null());
        EXPECT_TRUE(written.at("players").is_null());
    }
    // Zero stays distinguishable from no value.
    auto zero = pj::Parse<Outer>(R"({"opt":0})");
    ASSERT_TRUE(zero.Ok());
    EXPECT_EQ(zero->opt, std::optional<int>(0));
}

TEST(JsonRecord, NullStringAndListReadEmpty) {
    // Null reads as empty for strings and lists alone; for a number or a boolean it is an error,
    // as the error table shows.
    auto r = pj::Parse<Outer>(R"({"inner":{"name":null},"ids":null})");
    ASSERT_TRUE(r.Ok()) << r.GetError().Text();
    EXPECT_EQ(r->inner->name, "");
    EXPECT_TRUE(r->ids.empty());
}

TEST(JsonRecord, Int64ExtremesRoundTripExactly) {
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Passing through a
    // double anywhere would bring it back as 9007199254740992.
    for (std::int64_t raw : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                             std::int64_t{-5454608466}, std::int64_t{9007199254740993}}) {
        Outer o;
        o.raw = raw;
        std::string text = pj::Write(o);
        auto back = pj::Parse<Outer>(text);
        ASSERT_TRUE(back.Ok()) << text;
        EXPECT_EQ(back->raw, raw);
        EXPECT_EQ(pj::Write(back.Value()), text);
    }
    // The limits are also read from literal text, so a fault shared by the writer and the reader
    // could not hide.
    auto max = pj::Parse<Outer>(R"({"raw":9223372036854775807})");
    ASSERT_TRUE(max.Ok());
    EXPECT_EQ(max->raw, std::numeric_limits<std::int64_t>::max());
    auto min = pj::Parse<Outer>(R"({"raw":-9223372036854775808})");
    ASSERT_TRUE(min.Ok());
    EXPECT_EQ(min->raw, std::numeric_limits<std::int64_t>::min());
}

TEST(JsonRecord, FloatsWriteTheirShortestForm) {
    Outer o;
    o.ratio = 0.15f;
    // Widened to double, 0.15f is about 0.15000000596. The writer must pick the shortest digits
    // that give back the same float.
    EXPECT_EQ(pj::ToJson(o).at("ratio").dump(), "0.15");
    o.ratio = 3.0f;
    // A whole number keeps its ".0", so the text still shows a float.
    EXPECT_EQ(pj::ToJson(o).at("ratio").dump(), "3.0");
    // A float member accepts an integer, but an integer member refuses even 1.0.
    auto fromInteger = pj::Parse<Outer>(R"({"ratio":2})");
    ASSERT_TRUE(fromInteger.Ok());
    EXPECT_EQ(fromInteger->ratio, 2.0f);
}

struct ErrorCase {
    const char* text;
    const char* error;
};

// GoogleTest finds this function when it prints a parameter, so a failing case shows its JSON
// text.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text; }

class JsonReadErrors : public ::testing::TestWithParam<ErrorCase> {};

// The message is the path to the bad value, a colon and the reason. An error in the root value has
// no path and starts with the reason.
TEST_P(JsonReadErrors, FailCleanlyWithPathAndReason) {
    auto r = pj::Parse<Outer>(GetParam().text);
    ASSERT_FALSE(r.Ok()) << GetParam().text;
    EXPECT_EQ(r.GetError().Text(), GetParam().error);
}

// The kind of number decides before its size does, so 1.0 is refused although it is whole. One
// above the int64 maximum still fits an unsigned 64-bit number and is reported as out of range.
// One below the minimum fits no integer type, so the parser hands over a float and the message
// says so. Enums are checked against int32, and 1e39 exceeds the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReadErrors,
    ::testing::Values(
        ErrorCase{R"({"players":[{"level":1},{"level":"x"}]})", "players[1].level: expected integer, got string"},
        ErrorCase{R"({"count":1.5})", "count: expected integer, got float 1.5"},
        ErrorCase{R"({"count":1.0})", "count: expected integer, got float 1.0"},
        ErrorCase{R"({"raw":1.0e19})", "raw: expected integer, got float 1e+19"},
        ErrorCase{R"({"raw":9223372036854775808})", "raw: value 9223372036854775808 out of range for int64"},
        ErrorCase{R"({"raw":-9223372036854775809})", "raw: expected integer, got float -9.223372036854776e+18"},
        ErrorCase{R"({"count":3000000000})", "count: value 3000000000 out of range for int32"},
        ErrorCase{R"({"count":-2147483649})", "count: value -2147483649 out of range for int32"},
        ErrorCase{R"({"small":256})", "small: value 256 out of range for uint8"},
        ErrorCase{R"({"small":-1})", "small: value -1 out of range for uint8"},
        ErrorCase{R"({"ratio":1e39})", "ratio: value 1e+39 out of range for float"},
        ErrorCase{R"({"ratio":"0.5"})", "ratio: expected number, got string"},
        ErrorCase{R"({"count":null})", "count: expected integer, got null"},
        ErrorCase{R"({"count":"5"})", "count: expected integer, got string"},
        ErrorCase{R"({"flag":1})", "flag: expected boolean, got integer"},
        ErrorCase{R"({"flag":null})", "flag: expected boolean, got null"},
        ErrorCase{R"({"inner":"x"})", "inner: expected object, got string"},
        ErrorCase{R"({"inner":[]})", "inner: expected object, got array"},
        ErrorCase{R"({"inner":{"name":5}})", "inner.name: expected string, got integer"},
        ErrorCase{R"({"players":[null]})", "players[0]: expected object, got null"},
        ErrorCase{R"({"players":{"level":1}})", "players: expected array, got object"},
        ErrorCase{R"({"ids":[1,"2"]})", "ids[1]: expected integer, got string"},
        ErrorCase{R"({"counts":{"a":"b"}})", "counts.a: expected integer, got string"},
        ErrorCase{R"({"color":"Purple"})", "color: unknown name \"Purple\" for Color"},
        ErrorCase{R"({"color":true})", "color: expected integer or name, got boolean"},
        ErrorCase{R"({"color":2.0})", "color: expected integer, got float 2.0"},
        ErrorCase{R"({"cause":9999999999})", "cause: value 9999999999 out of range for int32"},
        ErrorCase{R"([1])", "expected object, got array"},
        ErrorCase{R"("text")", "expected object, got string"},
        ErrorCase{R"(null)", "expected object, got null"}));

TEST(JsonRecord, BrokenTextIsAnErrorNotAnException) {
    // A hundred thousand open brackets must end in an ordinary error and not exhaust the stack.
    std::string deep(100000, '[');
    // Covers text cut off after a colon, an object left open, empty text, a byte that is not
    // UTF-8, and extra text after a complete value.
    for (const std::string& text : {std::string(R"({"count":)"), std::string(R"({"count":1)"), std::string(""),
                                    std::string("{\"inner\":{\"name\":\"\xff\"}}"), std::string("{} x"), deep}) {
        auto r = pj::Parse<Outer>(text);
        ASSERT_FALSE(r.Ok());
        // rfind with position 0 is a starts-with test. The rest of the message differs from case
        // to case and is left open.
        EXPECT_EQ(r.GetError().message.rfind("invalid JSON: ", 0), 0u) << r.GetError().Text();
    }
}

TEST(JsonEnum, ReadByNumberOrNameAndWrittenByStyle) {
    // The same two values as numbers, as exact names and as lower-case names, since names match in
    // any case.
    for (const char* text : {R"({"color":3,"cause":3})", R"({"color":"Solids","cause":"LEAVED"})",
                             R"({"color":"solids","cause":"leaved"})"}) {
        auto r = pj::Parse<Outer>(text);
        ASSERT_TRUE(r.Ok()) << text;
        EXPECT_EQ(r->color, Color::Solids) << text;
        EXPECT_EQ(r->cause, Cause::LEAVED) << text;
        // The output depends on the enum's style and not on how the value was read, so all three
        // texts give the same result.
        Json j = pj::ToJson(r.Value());
        EXPECT_EQ(j.at("color").dump(), "3");
        EXPECT_EQ(j.at("cause").dump(), "\"LEAVED\"");
    }
    // A number without a name stays that number, also for a name-written enum.
    auto odd = pj::Parse<Outer>(R"({"color":42,"cause":7})");
    ASSERT_TRUE(odd.Ok());
    // Both enums have int beneath them, so they can hold 7 or 42 without a matching name. With no
    // name to write, Cause falls back to the bare number and the value survives the round trip.
    EXPECT_EQ(static_cast<int>(odd->cause), 7);
    EXPECT_EQ(pj::ToJson(odd.Value()).at("cause").dump(), "7");
    EXPECT_EQ(pj::ToJson(odd.Value()).at("color").dump(), "42");
}

TEST(JsonRecord, ReadsFromUnorderedJsonToo) {
    // A plain nlohmann::json sorts its keys, so Read has to accept that type as well as the
    // library's own Json.
    nlohmann::json j = nlohmann::json::parse(R"({"name":"z","level":2})");
    auto r = pj::Read<Inner>(j);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Value(), (Inner{2, "z"}));
}

TEST(JsonRecord, WriteExtraAddsWriteOnlyKeys) {
    WithExtra w{{1, 2}};
    EXPECT_EQ(pj::Write(w), R"({"items":[1,2],"Items":[1,2]})");
    // Only "items" is read: the result is {3}, neither replaced nor extended by the 4 and 5 under
    // "Items".
    auto back = pj::Parse<WithExtra>(R"({"items":[3],"Items":[4,5]})");
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back->items, std::vector<int>{3});
}

TEST(JsonRecord, BindingBesideAPlainStructReadsAndWritesLikeOneInside) {
    auto inside = pj::Parse<Outer>(kFull);
    auto beside = pj::Parse<PlainOuter>(kFull);
    ASSERT_TRUE(inside.Ok() && beside.Ok());
    EXPECT_EQ(pj::Write(beside.Value()), kFull);
    // Comparing the two indented outputs with each other saves spelling the long text out a second
    // time.
    EXPECT_EQ(pj::Write(beside.Value(), pj::Format::Indented), pj::Write(inside.Value(), pj::Format::Indented));
    EXPECT_EQ(beside->inner, (PlainInner{3, "علی"}));
    EXPECT_EQ(beside->default_, 9);

    // Errors from an outside binding must carry the same nested path as those from an inside one.
    auto bad = pj::Parse<PlainOuter>(R"({"players":[{"level":1},{"level":"2"}]})");
    ASSERT_FALSE(bad.Ok());
    EXPECT_EQ(bad.GetError().Text(), "players[1].level: expected integer, got string");

    EXPECT_EQ(pj::Write(PlainWithExtra{{1, 2}}), R"({"items":[1,2],"Items":[1,2]})");
    auto back = pj::Parse<PlainWithExtra>(R"({"items":[3],"Items":[4,5]})");
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back->items, std::vector<int>{3});
}

TEST(JsonDump, InvalidUtf8IsReplacedNotThrown) {
    // The literal is split because "\xffb" would be read as a single, too large hex escape. The
    // same goes for the expected text.
    Inner in{1, "a\xff" "b"};
    std::string out;
    EXPECT_NO_THROW(out = pj::Write(in));
    // The bad byte becomes U+FFFD, bytes EF BF BD. Writing replaces it, whereas parsing refuses
    // such text.
    EXPECT_EQ(out, "{\"level\":1,\"name\":\"a\xEF\xBF\xBD" "b\"}");
}

TEST(JsonPopulate, NullsKeepStoredValuesAndMembersOverwrite) {
    Outer stored;
    stored.count = 3;
    stored.opt = 5;
    stored.inner = Inner{1, "keep"};
    // Null means "no change" here, even for an optional, where Parse would give no value. The
    // inner object is merged member by member, so level becomes 2 and the name stays.
    auto data = pj::ParseJson(R"({"count":4,"opt":null,"inner":{"level":2,"name":null},"unknown":1})");
    ASSERT_TRUE(data.Ok());
    ASSERT_TRUE(pj::Populate(stored, data.Value()).Ok());
    EXPECT_EQ(stored.count, 4);
    EXPECT_EQ(stored.opt, std::optional<int>(5));
    EXPECT_EQ(stored.inner, (Inner{2, "keep"}));
}

// Populate adds to a list and never replaces it, so applying the same data twice would add its
// rows twice.
TEST(JsonPopulate, ListsAppendOldThenNew) {
    std::vector<Inner> stored{{1, "a"}, {2, "b"}, {3, "c"}};
    auto data = pj::ParseJson(R"([{"level":4,"name":"d"},{"level":5,"name":"e"}])");
    ASSERT_TRUE(data.Ok());
    ASSERT_TRUE(pj::Populate(stored, data.Value()).Ok());
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[2].name, "c");
    EXPECT_EQ(stored[3].name, "d");
    EXPECT_EQ(stored[4].name, "e");

    // A list inside a record is extended in the same way as one at the top.
    Outer outer;
    outer.ids = {1};
    auto more = pj::ParseJson(R"({"ids":[2,3]})");
    ASSERT_TRUE(pj::Populate(outer, more.Value()).Ok());
    EXPECT_EQ(outer.ids, (std::vector<int>{1, 2, 3}));
}

TEST(JsonPopulate, NullTokenAndMissingObjectChangeNothing) {
    Outer stored;
    stored.count = 11;
    Outer before = stored;
    // A default Json is null. Populate takes it as nothing to do, while Parse refuses null for a
    // record.
    ASSERT_TRUE(pj::Populate(stored, Json()).Ok());
    ASSERT_TRUE(pj::Populate(stored, Json::object()).Ok());
    EXPECT_EQ(stored, before);
}

TEST(JsonPopulate, MismatchReportsAndLeavesTargetUntouched) {
    Outer stored;
    stored.count = 11;
    stored.ids = {1};
    Outer before = stored;
    // The new count and ids are valid and come before the bad level, in the text and in the
    // declared order. They must still not reach the record: a merge applies in full or not at all.
    auto data = pj::ParseJson(R"({"count":12,"ids":[2],"inner":{"level":"high"}})");
    auto result = pj::Populate(stored, data.Value());
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.GetError().Text(), "inner.level: expected integer, got string");
    EXPECT_EQ(stored, before);
}

TEST(JsonRowList, NullRowsAreSkippedAndTheRestKept) {
    auto r = pj::Parse<Table>(
        R"({"rows":[null,{"level":1,"name":"a"},null,{"level":2,"name":"b"},null],"more":[null]})");
    ASSERT_TRUE(r.Ok()) << r.GetError().Text();
    EXPECT_EQ(r->rows, (std::vector<Inner>{{1, "a"}, {2, "b"}}));
    ASSERT_TRUE(r->more.has_value());
    // The only row was null, yet the list itself was given, so the optional holds an empty list.
    EXPECT_TRUE(r->more->empty());

    // A null list reads as empty for the plain member and as no value for the optional one.
    auto none = pj::Parse<Table>(R"({"rows":null,"more":null})");
    ASSERT_TRUE(none.Ok());
    EXPECT_TRUE(none->rows.empty());
    EXPECT_FALSE(none->more.has_value());

    // A stored table is a bare array.
    auto stored = pj::Parse<pj::RowList<Inner>>(R"([null,{"level":7}])");
    ASSERT_TRUE(stored.Ok());
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->at(0).level, 7);
}

TEST(JsonRowList, OtherBadRowsStillFailWithTheirPositionInTheText) {
    // Positions count the skipped nulls, so the path points to the row as it stands in the text:
    // after one null the bad row is rows[1], though it would be the first one kept.
    const ErrorCase cases[] = {
        {R"({"rows":[null,{"level":"x"}]})", "rows[1].level: expected integer, got string"},
        {R"({"rows":[null,null,7]})", "rows[2]: expected object, got integer"},
        {R"({"rows":{"level":1}})", "rows: expected array, got object"},
        {R"({"more":[null,[]]})", "more[1]: expected object, got array"},
        {R"({"rows":[null],"strict":[{"level":1},null]})", "strict[1]: expected object, got null"},
    };
    for (const auto& c : cases) {
        auto r = pj::Parse<Table>(c.text);
        ASSERT_FALSE(r.Ok()) << c.text;
        EXPECT_EQ(r.GetError().Text(), c.error);
    }
    auto stored = pj::Parse<pj::RowList<Inner>>(R"([{"level":1},null,{"name":3}])");
    ASSERT_FALSE(stored.Ok());
    // A bare array has no member name, so the path begins with the index.
    EXPECT_EQ(stored.GetError().Text(), "[2].name: expected string, got integer");
}

TEST(JsonRowList, WritesLikeAVectorAndConvertsBothWays) {
    const std::vector<Inner> plain{{1, "a"}, {2, "b"}};
    Table t;
    // A RowList accepts a vector, inside an optional as well, so callers can go on building plain
    // vectors.
    t.rows = plain;
    t.more = std::vector<Inner>{{3, "c"}};
    EXPECT_EQ(pj::Write(t.rows), pj::Write(plain));
    const std::string text = pj::Write(t);
    // The empty strict list is written as [] and not as null.
    EXPECT_EQ(text, R"({"rows":[{"level":1,"name":"a"},{"level":2,"name":"b"}],"more":[{"level":3,"name":"c"}],)"
                    R"("strict":[]})");
    auto back = pj::Parse<Table>(text);
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(pj::Write(back.Value()), text);

    // The way back needs no cast either, so code that expects a vector, or an optional one, can
    // take the list directly.
    const std::vector<Inner> copied = back->rows;
    EXPECT_EQ(copied, plain);
    const std::optional<std::vector<Inner>> maybe = back->more;
    ASSERT_TRUE(maybe.has_value());
    EXPECT_EQ(maybe->at(0).name, "c");
}

TEST(JsonRowList, ARepliedTableWithNullRowsAppendsOnlyItsRows) {
    Table stored;
    stored.rows = {{1, "a"}};
    // Populate skips the null row and appends the other one, so one stored row becomes two.
    auto data = pj::ParseJson(R"({"rows":[null,{"level":9,"name":"z"}]})");
    ASSERT_TRUE(data.Ok());
    ASSERT_TRUE(pj::Populate(stored, data.Value()).Ok());
    EXPECT_EQ(stored.rows, (std::vector<Inner>{{1, "a"}, {9, "z"}}));
}

} // namespace

TEST(JsonText, AnEmbeddedNulByteIsRefused) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL, which a plain C string would cut off. In the
    // first two texts the part before the NUL is valid JSON, so a reader stopping there would
    // accept them.
    for (const std::string& text : {"123\0"s, "{\"a\":1}\0garbage"s, "\0"s, "[1,\0 2]"s}) {
        auto r = pool::json::ParseJson(text);
        // Prints the length because the text itself contains NUL bytes.
        ASSERT_FALSE(r.Ok()) << text.size();
        EXPECT_EQ(r.GetError().Text(), "invalid JSON: embedded NUL byte");
    }
    EXPECT_TRUE(pool::json::ParseJson("\"\\u0000\"").Ok()); // an escaped NUL inside a string is JSON
}

// Half a surrogate pair, as JavaScript writes a cut emoji, reads as U+FFFD; a whole pair, an escaped backslash
// before "u" and other escapes read as they are.
TEST(JsonText, ALoneSurrogateEscapeReadsAsTheReplacementCharacter) {
    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {R"("Sara\ud83d")", "Sara\xEF\xBF\xBD"},
        {R"("\ude00x")", "\xEF\xBF\xBDx"},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("\ud83d\ud83d\ude00")", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {R"("\ud83d\n")", "\xEF\xBF\xBD\n"},
        {R"("a\\ud83d")", "a\\ud83d"},
        {R"("\\\ud83d")", "\\\xEF\xBF\xBD"},
        {R"("\ud83d")", "\xEF\xBF\xBD"},
        {R"("\u00e9")", "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        auto r = pool::json::ParseJson(c.text);
        ASSERT_TRUE(r.Ok()) << c.text << ": " << r.GetError().Text();
        EXPECT_EQ(r->get<std::string>(), c.value) << c.text;
    }
    // One cut name must not cost the whole record: the level beside it still reads as 3.
    auto record = pool::json::ParseJson(R"({"profile":{"name":"Sara\ud83d","level":3}})");
    ASSERT_TRUE(record.Ok());
    EXPECT_EQ(record.Value()["profile"]["level"], 3);
    // Replacement applies only to complete escapes. Too few hex digits, or letters that are not
    // hex, remain errors, even straight after a lone half.
    for (const char* broken : {R"("\ud83")", R"("\ud83d\u12")", R"("\uzzzz")"}) {
        EXPECT_FALSE(pool::json::ParseJson(broken).Ok()) << broken;
    }
}
