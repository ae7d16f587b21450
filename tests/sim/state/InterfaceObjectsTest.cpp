/*
 * Checks how match, state and cast messages pass between JSON text and C++ structs through
 * pool::json. Fixture files are parsed and written back for byte equality, short literal texts pin
 * down how single members are read and written, and damaged texts must give an error instead of a
 * value. DeepClone is tested on the same structs, with values that plain JSON numbers cannot
 * carry. Many of the tests start from match_full.json, so a change to that fixture reaches the
 * member checks, the clone test and the malformed-input cases alike.
 */
#include "sim/state/InterfaceObjectsJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

namespace {

namespace pj = pool::json;
using pj::Json;
using GameSockets::MatchEndingCauseEnum;
using GameSockets::MatchRoot;
using sim::ColorType;

// Binary mode keeps line endings as stored, which the byte comparison depends on. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(POOL_SOURCE_DIR) + "/tests/sim/state/fixtures/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A failed parse is recorded without ending the test, and the caller goes on with a
// default-constructed T. Use it for texts that should parse; tests that expect a failure call
// pj::Parse themselves.
template <class T> T MustParse(const std::string& text) {
    auto r = pj::Parse<T>(text);
    EXPECT_TRUE(r.Ok()) << r.GetError().Text();
    return r.Ok() ? std::move(r).Value() : T{};
}

// Makes two trips: the indented fixture text as stored, then a compact form of the same data. It
// returns void because ASSERT_FALSE needs a void function to return from.
template <class T> void ExpectByteIdenticalRoundTrip(const std::string& fixture) {
    std::string text = ReadFixture(fixture);
    ASSERT_FALSE(text.empty()) << fixture;
    T value = MustParse<T>(text);
    // The writer adds no final newline, while the fixture must end with exactly one.
    EXPECT_EQ(pj::Write(value, pj::Format::Indented) + "\n", text) << fixture;
    // The compact text comes from the generic JSON tree and not from T, so a member that T drops,
    // renames or writes in another order shows up as a difference.
    std::string compact = pj::Dump(pj::ParseJson(text).Value());
    EXPECT_EQ(pj::Write(MustParse<T>(compact)), compact) << fixture;
}

TEST(MatchStateFixtures, FullTextsRoundTripByteIdentical) {
    ExpectByteIdenticalRoundTrip<MatchRoot>("match_full.json");
    ExpectByteIdenticalRoundTrip<GameSockets::StateRoot>("state_full.json");
    ExpectByteIdenticalRoundTrip<GameSockets::CastRoot>("cast_full.json");
}

TEST(MatchStateFixtures, FullMatchReadsItsMembers) {
    MatchRoot m = MustParse<MatchRoot>(ReadFixture("match_full.json"));
    EXPECT_TRUE(m.isValid);
    EXPECT_EQ(m.endCause, MatchEndingCauseEnum::TURN_TIMEOUT);
    // An absent or null winner reads as no value, which stays distinct from player number 0.
    EXPECT_FALSE(m.winner.has_value());
    ASSERT_TRUE(m.players && m.players->size() == 2);
    const auto& p1 = (*m.players)[0];
    EXPECT_EQ(p1.profile->name, "علی رضایی");
    EXPECT_EQ(p1.updates->stats->reportCountAsReported, 1);
    EXPECT_FALSE((*p1.updates->claimables)[1].amount.has_value());
    // Claimables() mirrors the claimables list; it is what ends up under the second, capitalised
    // key on writing.
    EXPECT_EQ(p1.updates->Claimables(), p1.updates->claimables);
    EXPECT_EQ((*p1.updates->progressNotifs)[0].to, 12);
    EXPECT_EQ((*m.players)[1].isBot, std::optional<bool>(true));
    ASSERT_TRUE(m.state.has_value());
    EXPECT_EQ(m.state->p1Color, ColorType::Solids);
    EXPECT_EQ(m.state->p2Color, ColorType::Stripes);
    // This position needs more than 32 bits, so it also shows that the coordinates are read as
    // 64-bit integers.
    EXPECT_EQ((*m.state->ballPositionsX)[0], -5454608465);
    EXPECT_EQ(m.state->moveToPerform->cueBallX, -5454608465);
    EXPECT_FLOAT_EQ(m.state->lastPerformedMove->playerSkills->skillPatternPlay, 0.1f);
    EXPECT_FLOAT_EQ(m.jitter->spinJitter, 0.15f);
}

// Empties the capitalised key in the text while the lower-case list keeps its two entries. Reading
// must take the lower-case list, and writing must fill both keys from it again, hence 2 in both
// checks.
TEST(MatchStateFixtures, WriteOnlyClaimablesKeyIsIgnoredOnReading) {
    Json j = pj::ParseJson(ReadFixture("match_full.json")).Value();
    j["players"][0]["updates"]["Claimables"] = Json::array();
    MatchRoot m = MustParse<MatchRoot>(pj::Dump(j));
    EXPECT_EQ((*m.players)[0].updates->claimables->size(), 2u);
    EXPECT_EQ(pj::ToJson(m)["players"][0]["updates"]["Claimables"].size(), 2u);
}

class RawPositions : public ::testing::TestWithParam<std::int64_t> {};

// Sends one raw 64-bit number through a list element and through shot fields, since both must stay
// integers the whole way.
TEST_P(RawPositions, TravelAsTheSameInteger) {
    const std::int64_t raw = GetParam();
    GameSockets::PoolState s;
    s.onTableBalls = std::vector<int>{0};
    s.ballPositionsX = std::vector<std::int64_t>{raw};
    s.ballPositionsY = std::vector<std::int64_t>{-raw / 3};
    s.lastPerformedMove = GameSockets::PoolShot{};
    s.lastPerformedMove->cueBallX = raw;
    s.lastPerformedMove->sideSpin = raw;
    std::string text = pj::Write(s);
    // Looks at the digits in the text as well as the value read back. 9007199254740993 is 2^53 +
    // 1; a detour through double would turn it into 9007199254740992.
    EXPECT_NE(text.find("\"ballPositionsX\":[" + std::to_string(raw) + "]"), std::string::npos) << text;
    auto back = MustParse<GameSockets::PoolState>(text);
    EXPECT_EQ((*back.ballPositionsX)[0], raw);
    EXPECT_EQ((*back.ballPositionsY)[0], -raw / 3);
    EXPECT_EQ(back.lastPerformedMove->cueBallX, raw);
    EXPECT_EQ(back.lastPerformedMove->sideSpin, raw);
    EXPECT_EQ(pj::Write(back), text);
}

// -1.27 m, the extremes, and values a double cannot hold exactly.
INSTANTIATE_TEST_SUITE_P(Raw, RawPositions,
                         ::testing::Values(std::int64_t{-5454608465}, std::int64_t{0}, std::int64_t{-1},
                                           std::int64_t{9007199254740993}, std::numeric_limits<std::int64_t>::max(),
                                           std::numeric_limits<std::int64_t>::min()));

struct MemberCase {
    const char* text;   // a MatchRoot text
    const char* member; // top-level key to compare after writing
    const char* written;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the JSON text as the
// parameter instead of the struct's raw bytes.
void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.text; }

class MatchMembers : public ::testing::TestWithParam<MemberCase> {};

TEST_P(MatchMembers, ReadAndWrittenForm) {
    MatchRoot m = MustParse<MatchRoot>(GetParam().text);
    // at() throws when the key is absent, so a member without a value must still be written, as
    // null.
    EXPECT_EQ(pj::ToJson(m).at(GetParam().member).dump(), GetParam().written);
}

// Enum names are read without regard to case and written in their declared form: "turn_timeout"
// comes back as "TURN_TIMEOUT" and the number 2 as "WARMUP_TIMEOUT". A missing jitter stays null,
// but a partial one is completed with defaults, here 0.1 and 0.15. An unknown key is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchMembers,
    ::testing::Values(MemberCase{R"({})", "endCause", R"("WINNER")"},
                      MemberCase{R"({"endCause":"LEAVED"})", "endCause", R"("LEAVED")"},
                      MemberCase{R"({"endCause":2})", "endCause", R"("WARMUP_TIMEOUT")"},
                      MemberCase{R"({"endCause":"turn_timeout"})", "endCause", R"("TURN_TIMEOUT")"},
                      MemberCase{R"({})", "nowPlaying", "null"},
                      MemberCase{R"({"nowPlaying":null})", "nowPlaying", "null"},
                      MemberCase{R"({"nowPlaying":0})", "nowPlaying", "0"},
                      MemberCase{R"({"updatedAt":1714557912345})", "updatedAt", "1714557912345"},
                      MemberCase{R"({"warmUpDuration":null})", "warmUpDuration", "null"},
                      MemberCase{R"({})", "jitter", "null"},
                      MemberCase{R"({"jitter":null})", "jitter", "null"},
                      MemberCase{R"({"jitter":{"aimJitterDegrees":2}})", "jitter",
                                 R"({"aimJitterDegrees":2.0,"powerJitter":0.1,"spinJitter":0.15})"},
                      MemberCase{R"({"unknownKey":[1,{"x":2}],"players":null})", "players", "null"}));

// Colours are read from a number or a name but written as a number, 3 for Solids and 4 for
// Stripes, unlike endCause, which is written as a name.
TEST(PoolStateMembers, GroupByNumberOrNameWrittenAsNumber) {
    for (const char* text : {R"({"p1Color":3,"p2Color":"Stripes"})", R"({"p1Color":"Solids","p2Color":4})"}) {
        auto s = MustParse<GameSockets::PoolState>(text);
        EXPECT_EQ(s.p1Color, ColorType::Solids) << text;
        EXPECT_EQ(s.p2Color, ColorType::Stripes) << text;
        Json j = pj::ToJson(s);
        EXPECT_EQ(j.at("p1Color").dump(), "3");
        EXPECT_EQ(j.at("p2Color").dump(), "4");
    }
}

TEST(PoolStateMembers, NullAndEmptyPocketedBallsMeanNone) {
    for (const char* text : {R"({"pocketedBalls":null})", R"({"pocketedBalls":[]})", R"({})"}) {
        auto s = MustParse<GameSockets::PoolState>(text);
        // The test accepts an absent list as well as an empty one, so code that reads
        // pocketedBalls has to check for both.
        EXPECT_TRUE(!s.pocketedBalls || s.pocketedBalls->empty()) << text;
    }
}

// Changes a few members away from the fixture before copying, including both ends of the int64
// range, so that a copy that resets or rounds them is noticed.
TEST(MatchDeepClone, LocalSnapshotKeepsEverything) {
    MatchRoot local = MustParse<MatchRoot>(ReadFixture("match_full.json"));
    local.isValid = false;
    local.forceRetry = true;
    local.status = "TUTORIAL";
    (*local.state->ballPositionsX)[2] = std::numeric_limits<std::int64_t>::min();
    local.state->lastPerformedMove->topSpin = std::numeric_limits<std::int64_t>::max();
    MatchRoot copy = GameSockets::DeepClone(local);
    EXPECT_EQ(copy, local);
    // Checked one by one as well, so that the result does not rest solely on operator== covering
    // these members.
    EXPECT_FALSE(copy.isValid);
    EXPECT_TRUE(copy.forceRetry);
    EXPECT_EQ((*copy.state->ballPositionsX)[2], std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(copy.state->lastPerformedMove, local.state->lastPerformedMove);
    EXPECT_EQ(pj::Write(copy), pj::Write(local));
}

// JSON has no number for infinity or NaN, so a copy made through plain JSON text would lose these
// two values.
TEST(MatchDeepClone, DefaultRootAndNonFiniteFloatsSurvive) {
    MatchRoot empty;
    EXPECT_EQ(GameSockets::DeepClone(empty), empty);
    MatchRoot odd;
    odd.amount = std::numeric_limits<float>::infinity();
    odd.turnDuration = std::numeric_limits<float>::quiet_NaN();
    MatchRoot copy = GameSockets::DeepClone(odd);
    // NaN is not equal to itself, so this copy is tested member by member and not with operator==.
    EXPECT_TRUE(std::isinf(copy.amount));
    EXPECT_TRUE(std::isnan(copy.turnDuration));
}

TEST(Casts, ClientWrittenCastCarriesZeroesAndNulls) {
    GameSockets::CastRoot root;
    root.matchId = "m-1";
    root.userId = "u-1";
    // data is optional and must be given a value before its members can be set.
    root.data.emplace();
    root.data->castType = "Aim";
    root.data->declaredPocket = -1;
    root.data->spinX = 0.25f;
    root.data->aimDirectionsX = std::vector<float>{0.1f, 0.2f};
    root.data->aimDirectionsY = std::vector<float>{0.9f, 0.8f};
    root.data->cueBallPositionsX = std::vector<float>{-0.635f, -0.635f};
    root.data->cueBallPositionsY = std::vector<float>{0.2f, 0.2f};
    Json data = pj::ToJson(root).at("data");
    // Members that were not set are still written: numbers as 0 and lists as null.
    EXPECT_EQ(data.at("ballIndex"), 0);
    EXPECT_EQ(data.at("aimDirectionX"), 0);
    EXPECT_EQ(data.at("aimDirectionY"), 0);
    EXPECT_TRUE(data.at("positions").is_null());
    EXPECT_TRUE(data.at("heights").is_null());
    // Floats must be written in their shortest form. 0.1f widened to double would print as
    // 0.10000000149011612.
    EXPECT_EQ(data.at("aimDirectionsX").dump(), "[0.1,0.2]");
    EXPECT_EQ(data.at("cueBallPositionsX").dump(), "[-0.635,-0.635]");
}

TEST(Casts, EmptySampleListsReadEmpty) {
    auto root = MustParse<GameSockets::CastRoot>(
        R"({"matchId":"m","userId":"u","data":{"castType":"Move","aimDirectionsX":[],"aimDirectionsY":[],)"
        R"("cueBallPositionsX":[],"cueBallPositionsY":[]}})");
    ASSERT_TRUE(root.data.has_value());
    EXPECT_EQ(root.data->castType, "Move");
    // The list must be present and empty; an empty array is not read as a missing list.
    EXPECT_TRUE(root.data->aimDirectionsX->empty());
    EXPECT_TRUE(root.data->cueBallPositionsY->empty());
}

// A null data or match reads as no value while the members around it are kept, so callers must
// test data before they look at match.
TEST(StateEnvelopes, ErrorTextAndMissingMatchAreRead) {
    auto failed = MustParse<GameSockets::StateRoot>(R"({"event":"state","error":"not signed in","data":null})");
    EXPECT_EQ(failed.error, "not signed in");
    EXPECT_FALSE(failed.data.has_value());
    auto playing = MustParse<GameSockets::StateRoot>(R"({"data":{"status":"PLAYING","match":null,"rooms":["a"]}})");
    ASSERT_TRUE(playing.data.has_value());
    EXPECT_EQ(playing.data->status, "PLAYING");
    EXPECT_FALSE(playing.data->match.has_value());
    auto making = MustParse<GameSockets::MakingRoot>(R"({"status":"WAITING","index":9007199254740993,"amount":250})");
    // 2^53 + 1 again: the index has to be read as an integer, without passing through double.
    EXPECT_EQ(making.index, 9007199254740993);
    EXPECT_EQ(making.amount, 250.0f);
}

// pointer uses JSON Pointer form and error uses the reader's own path form:
// "/players/1/profile/level" is reported as "players[1].profile.level".
struct Mutation {
    const char* pointer; // where in the real match text
    const char* value;   // the JSON put there
    const char* error;
};

void PrintTo(const Mutation& m, std::ostream* os) { *os << m.pointer << " = " << m.value; }

class MalformedMatch : public ::testing::TestWithParam<Mutation> {};

TEST_P(MalformedMatch, FailsCleanlyNamingTheKey) {
    Json j = pj::ParseJson(ReadFixture("match_full.json")).Value();
    // The value is parsed as JSON first, so a string in the table carries its own quotes. The
    // empty pointer replaces the whole document, and its error therefore has no path in front.
    j[Json::json_pointer(GetParam().pointer)] = pj::ParseJson(GetParam().value).Value();
    auto r = pj::Parse<MatchRoot>(pj::Dump(j));
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.GetError().Text(), GetParam().error);
}

// Integers must be written as integers: even -2.0 is refused. Range limits are probed from just
// outside or well beyond: 9223372036854775808 is one past the int64 maximum, 3000000000 exceeds
// the int32 maximum of 2147483647, and 1e39 exceeds the largest float, about 3.4e38. Null is
// refused for endCause and setFormationDuration, though nowPlaying and warmUpDuration accept it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedMatch,
    ::testing::Values(
        Mutation{"/players/1/profile/level", R"("12")", "players[1].profile.level: expected integer, got string"},
        Mutation{"/state/ballPositionsX/3", "1.5", "state.ballPositionsX[3]: expected integer, got float 1.5"},
        Mutation{"/state/ballPositionsY/0", "1.0e19", "state.ballPositionsY[0]: expected integer, got float 1e+19"},
        Mutation{"/state/ballPositionsX/0", "9223372036854775808",
                 "state.ballPositionsX[0]: value 9223372036854775808 out of range for int64"},
        Mutation{"/state/lastPerformedMove/cueBallX", "-2.0",
                 "state.lastPerformedMove.cueBallX: expected integer, got float -2.0"},
        Mutation{"/state", R"("table")", "state: expected object, got string"},
        Mutation{"/players", R"({"0":{}})", "players: expected array, got object"},
        Mutation{"/players/0", "null", "players[0]: expected object, got null"},
        Mutation{"/endCause", "null", "endCause: expected integer or name, got null"},
        Mutation{"/endCause", R"("DRAW")", "endCause: unknown name \"DRAW\" for MatchEndingCauseEnum"},
        Mutation{"/state/p1Color", R"("Purple")", "state.p1Color: unknown name \"Purple\" for ColorType"},
        Mutation{"/state/p2Color", "1.5", "state.p2Color: expected integer, got float 1.5"},
        Mutation{"/nowPlaying", R"("1")", "nowPlaying: expected integer, got string"},
        Mutation{"/createdAt", "1.5", "createdAt: expected integer, got float 1.5"},
        Mutation{"/turnDuration", R"("30")", "turnDuration: expected number, got string"},
        Mutation{"/amount", "1e39", "amount: value 1e+39 out of range for float"},
        Mutation{"/isValid", "1", "isValid: expected boolean, got integer"},
        Mutation{"/winner", "3000000000", "winner: value 3000000000 out of range for int32"},
        Mutation{"/setFormationDuration", "null", "setFormationDuration: expected integer, got null"},
        Mutation{"/jitter/powerJitter", "null", "jitter.powerJitter: expected number, got null"},
        Mutation{"/players/0/updates/stats/coin", "true", "players[0].updates.stats.coin: expected integer, got boolean"},
        Mutation{"/players/0/updates/tasks/0/items/1/isClaimed", R"("no")",
                 "players[0].updates.tasks[0].items[1].isClaimed: expected boolean, got string"},
        Mutation{"/players/0/matchObjectives/matchObjectives/0/isPassed", "0",
                 "players[0].matchObjectives.matchObjectives[0].isPassed: expected boolean, got integer"},
        Mutation{"/state/lastPerformedMove/playerSkills", "[]",
                 "state.lastPerformedMove.playerSkills: expected object, got array"},
        Mutation{"/state/onTableBalls", "7", "state.onTableBalls: expected array, got integer"},
        Mutation{"/players/0/profile/name", "{}", "players[0].profile.name: expected string, got object"},
        Mutation{"", "[]", "expected object, got array"}));

// The text is a single JSON object that closes with its last character, so no shorter prefix is
// complete, starting with the empty text at n = 0.
TEST(MalformedMatch, EveryTruncationFailsCleanly) {
    std::string text = pj::Write(MustParse<MatchRoot>(ReadFixture("match_full.json")));
    for (std::size_t n = 0; n < text.size(); ++n) {
        auto r = pj::Parse<MatchRoot>(std::string_view(text).substr(0, n));
        ASSERT_FALSE(r.Ok()) << n;
        // rfind with position 0 matches only at the start, so this tests for a prefix; the rest of
        // the message is free to vary with the cut.
        ASSERT_EQ(r.GetError().message.rfind("invalid JSON: ", 0), 0u) << r.GetError().Text();
    }
}

// Overwrites one byte at a time, at every seventh position, each time in a new copy of the text.
TEST(MalformedMatch, StrayBytesNeverCrash) {
    std::string text = pj::Write(MustParse<MatchRoot>(ReadFixture("match_full.json")));
    const char bytes[] = {'"', '}', ']', ',', ':', '\\', '\xff', '0', '-', 'e', '\0'};
    int failures = 0;
    for (std::size_t i = 0; i < text.size(); i += 7) {
        std::string bad = text;
        // There are 11 replacement bytes and the step is 7; the two share no factor, so successive
        // positions work through the whole set: index 0, 7, 3, 10 and so on.
        bad[i] = bytes[i % sizeof bytes];
        auto r = pj::Parse<MatchRoot>(bad);
        // Some changes leave valid JSON, such as one digit replaced by 0, so success is allowed
        // and only a failure must bring an error text.
        if (!r.Ok()) {
            ++failures;
            EXPECT_FALSE(r.GetError().Text().empty());
        }
    }
    // Makes sure the damage was noticed at least once; otherwise the loop could pass without
    // testing an error.
    EXPECT_GT(failures, 0);
}

} // namespace
