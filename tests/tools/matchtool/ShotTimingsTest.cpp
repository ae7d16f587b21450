// Two timestamped online runs set side by side: the figures of a match both clients and the server agree on, and
// no figures, only the reason, for each way the runs can disagree.
#include "tools/matchtool/ShotTimings.h"

#include "json/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using pool::json::Json;

// Takes the fields by value and adds the two keys common to every line, so a braced list holds
// only what is particular to that event.
Json Line(const char* event, double ms, Json fields = Json::object()) {
    fields["event"] = event;
    fields["monotonicMs"] = ms;
    return fields;
}

// A two-shot match: the first client (user "ua", index 0) breaks, the second (index 1) pots the black and wins.
struct Fixture {
    // Both clients' times lie on one scale. This client strikes shot 1 at 100 and only watches
    // shot 2, so it has no "strike" line for shot 2; its "played" at 310 is the arrival of the
    // other's shot.
    std::vector<Json> a{
        Line("begin", 0, {{"matchId", "m1"}, {"myIndex", 0}, {"userId", "ua"}}),
        Line("strike", 100, {{"shotNumber", 1}}),
        Line("played", 110, {{"shotNumber", 1}, {"whoPlayed", 0}, {"mine", true}}),
        Line("shot", 200, {{"shotNumber", 1}, {"hash", "h1"}, {"stateHash", "s1"}}),
        Line("synced", 201, {{"shotNumber", 1}, {"stateHash", "s1"}, {"nowPlaying", 1}}),
        Line("played", 310, {{"shotNumber", 2}, {"whoPlayed", 1}, {"mine", false}}),
        Line("shot", 400, {{"shotNumber", 2}, {"hash", "h2"}, {"stateHash", "s2"}}),
        Line("synced", 402, {{"shotNumber", 2}, {"stateHash", "s2"}, {"nowPlaying", 1}}),
        Line("end", 2000, {{"winner", 1}, {"shots", 2}, {"ended", true}, {"won", false}}),
    };
    // The mirror image: shot 1 arrives at 112 and is reconciled at 216, then this client strikes
    // shot 2 at 300 and its table rests at 390. Hashes and state hashes equal the first client's,
    // which is what makes the runs agree.
    std::vector<Json> b{
        Line("begin", 1, {{"matchId", "m1"}, {"myIndex", 1}, {"userId", "ub"}}),
        Line("played", 112, {{"shotNumber", 1}, {"whoPlayed", 0}, {"mine", false}}),
        Line("shot", 215, {{"shotNumber", 1}, {"hash", "h1"}, {"stateHash", "s1"}}),
        Line("synced", 216, {{"shotNumber", 1}, {"stateHash", "s1"}, {"nowPlaying", 1}}),
        Line("strike", 300, {{"shotNumber", 2}}),
        Line("played", 305, {{"shotNumber", 2}, {"whoPlayed", 1}, {"mine", true}}),
        Line("shot", 390, {{"shotNumber", 2}, {"hash", "h2"}, {"stateHash", "s2"}}),
        Line("synced", 391, {{"shotNumber", 2}, {"stateHash", "s2"}, {"nowPlaying", 1}}),
        Line("end", 2001, {{"winner", 1}, {"shots", 2}, {"ended", true}, {"won", true}}),
    };
    // The server's side is one JSON array, not a line per object like the clients' runs. The
    // winner stays null until the shot that ends the match.
    Json log = Json::array({
        {{"matchId", "m1"}, {"shotNumber", 1}, {"user", "ua"}, {"result", "applied"}, {"hash", "h1"},
         {"nowPlaying", 1}, {"winner", nullptr}},
        {{"matchId", "m1"}, {"shotNumber", 2}, {"user", "ub"}, {"result", "applied"}, {"hash", "h2"},
         {"nowPlaying", 1}, {"winner", 1}},
    });

    static std::string Text(const std::vector<Json>& lines) {
        std::string text;
        for (const Json& l : lines) {
            text += l.dump() + "\n";
        }
        return text;
    }
    // Serialises the three parts at the time of the call, so a test alters a, b or log first and
    // calls this afterwards.
    tools::MatchTimings Pair() const { return tools::PairShotTimings(Text(a), Text(b), log.dump()); }
};

// Returns the first match, by reference, so a caller can change the line in place; the reference
// lasts only until the vector is altered. Lines without a shot number, such as "begin" and "end",
// are found with shot -1. Finding nothing throws, so a mistyped case cannot pass as a change that
// was never made.
Json& Find(std::vector<Json>& lines, const char* event, int shot) {
    for (Json& l : lines) {
        if (l["event"] == event && l.value("shotNumber", -1) == shot) {
            return l;
        }
    }
    throw std::runtime_error("no such line in the fixture");
}

void Erase(std::vector<Json>& lines, const char* event, int shot) {
    const Json& l = Find(lines, event, shot);
    // Find returns a reference into the vector's contiguous storage, so the pointer difference is
    // the line's index. Only the first match goes; a later line with the same event and shot
    // stays.
    lines.erase(lines.begin() + (&l - lines.data()));
}

TEST(ShotTimings, AnAgreedMatchGivesEachShotsStrikeArrivalAndShownTable) {
    const tools::MatchTimings t = Fixture().Pair();
    ASSERT_EQ(t.error, "");
    EXPECT_EQ(t.winner, 1);
    ASSERT_EQ(t.shots.size(), 2u);
    // Strike and rest come from the shooter's run, received and shown from the other client's
    // "played" and "synced" lines. For shot 1 that is 100 and 200 from a, 112 and 216 from b; for
    // shot 2 the roles swap, giving 300 and 390 from b, 310 and 402 from a.
    const struct {
        int shooter;
        double strike, rest, received, shown;
    } expected[] = {{0, 100, 200, 112, 216}, {1, 300, 390, 310, 402}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.shots[i].shotNumber, static_cast<int>(i) + 1);
        EXPECT_EQ(t.shots[i].shooter, expected[i].shooter);
        // These compare doubles exactly, which works because the fixture's times are whole
        // milliseconds and pass through the JSON text unchanged.
        EXPECT_EQ(t.shots[i].strikeMs, expected[i].strike);
        EXPECT_EQ(t.shots[i].shooterRestMs, expected[i].rest);
        EXPECT_EQ(t.shots[i].receivedMs, expected[i].received);
        EXPECT_EQ(t.shots[i].shownMs, expected[i].shown);
    }
}

TEST(ShotTimings, ARefusedShotStruckAgainIsTimedFromTheStrikeThatWasPlayed) {
    // The server refuses the first strike of shot 2; the shooter's table rests, is brought back to the state after
    // shot 1, and the shot is struck again.
    Fixture f;
    // Index 4 of b is the strike at 300, so the refused attempt, 250 to 280, lands just before it
    // and the lines stay in time order.
    f.b.insert(f.b.begin() + 4, {Line("strike", 250, {{"shotNumber", 2}}),
                                 Line("shot", 260, {{"shotNumber", 2}, {"hash", "hx"}, {"stateHash", "sx"}}),
                                 Line("synced", 261, {{"shotNumber", 2}, {"stateHash", "sx"}, {"nowPlaying", 1}}),
                                 Line("synced", 280, {{"shotNumber", 1}, {"stateHash", "s1"}, {"nowPlaying", 1}})});
    // Goes between the two applied entries, as the refusal came before the strike that was kept.
    // It must not count as a second shot 2.
    f.log.insert(f.log.begin() + 1, Json{{"matchId", "m1"}, {"shotNumber", 2}, {"user", "ub"}, {"result", "refused"}});
    const tools::MatchTimings t = f.Pair();
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(t.shots.size(), 2u);
    // From the kept attempt: 300 and not 250, then 390 and not the rest at 260, whose hash "hx" is
    // not the one the server applied.
    EXPECT_EQ(t.shots[1].strikeMs, 300);
    EXPECT_EQ(t.shots[1].shooterRestMs, 390);
    EXPECT_EQ(t.shots[1].shownMs, 402);
}

TEST(ShotTimings, AShotStruckAgainAfterAnOlderStateIsTimedFromTheStrikeTheServerKept) {
    // Shot 2 rests as the server played it, an older state puts the shooter's table back, the shot is struck again
    // differently and refused, and the server's state replaces the table.
    Fixture f;
    // Index 8 of b is its "end" line, so these four follow the whole of the kept shot 2. The
    // second attempt rests with hash "hx", while the state at 510 is again "s2", the one the first
    // client also holds.
    f.b.insert(f.b.begin() + 8, {Line("synced", 392, {{"shotNumber", 1}, {"stateHash", "s1"}, {"nowPlaying", 1}}),
                                 Line("strike", 420, {{"shotNumber", 2}}),
                                 Line("shot", 500, {{"shotNumber", 2}, {"hash", "hx"}, {"stateHash", "sx"}}),
                                 Line("synced", 510, {{"shotNumber", 2}, {"stateHash", "s2"}, {"nowPlaying", 1}})});
    Erase(f.b, "synced", 2); // the first one, at 391: the state came only after the refusal
    // Here the refusal follows the applied entry, the reverse of the test above, so neither the
    // first nor the last strike can be taken blindly.
    f.log.push_back(Json{{"matchId", "m1"}, {"shotNumber", 2}, {"user", "ub"}, {"result", "refused"}});
    const tools::MatchTimings t = f.Pair();
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(t.shots.size(), 2u);
    // The rest at 390 carries "h2", the hash the server applied, so it and the strike at 300 are
    // the pair to time, not 420 and 500.
    EXPECT_EQ(t.shots[1].strikeMs, 300);
    EXPECT_EQ(t.shots[1].shooterRestMs, 390);
}

TEST(ShotTimings, RunsThatDisagreeGiveNoFiguresAndSayWhy) {
    // Each case makes one change to an agreeing match and names the words the error must contain.
    // A repeated rest is tried on the shooter's table (shot 2) and on the watcher's (shot 1),
    // inserted directly after the original. The last case moves the arrival of shot 2 to 299, one
    // millisecond before its strike at 300.
    const struct {
        const char* says;
        std::function<void(Fixture&)> spoil;
    } cases[] = {
        {"shot 1: the two tables differ after it", [](Fixture& f) { Find(f.b, "synced", 1)["stateHash"] = "x"; }},
        {"shot 2: the shooter's table and the server's differ", [](Fixture& f) { Find(f.b, "shot", 2)["hash"] = "x"; }},
        {"shot 1: the other client and the server disagree on whose turn",
         [](Fixture& f) { Find(f.b, "synced", 1)["nowPlaying"] = 0; }},
        {"shot 1 never reached the other client", [](Fixture& f) { Erase(f.b, "played", 1); }},
        {"shot 2 came to rest twice on the second client's table",
         [](Fixture& f) { f.b.insert(f.b.begin() + 7, Find(f.b, "shot", 2)); }},
        {"shot 1 came to rest twice on the second client's table",
         [](Fixture& f) { f.b.insert(f.b.begin() + 3, Find(f.b, "shot", 1)); }},
        {"shot 2 was not reconciled with the server on both clients", [](Fixture& f) { Erase(f.a, "synced", 2); }},
        {"shot 1 never came to rest on its shooter's table", [](Fixture& f) { Erase(f.a, "shot", 1); }},
        {"shot 2 was not struck by its shooter alone", [](Fixture& f) { Erase(f.b, "strike", 2); }},
        {"shot 1 was played by neither client", [](Fixture& f) { f.log[0]["user"] = "uc"; }},
        {"different winners", [](Fixture& f) { Find(f.b, "end", -1)["winner"] = 0; }},
        {"different shot counts", [](Fixture& f) { Find(f.b, "end", -1)["shots"] = 3; }},
        {"the server applied shots out of order or twice", [](Fixture& f) { f.log.push_back(f.log[1]); }},
        {"the server applied 1 shots, the clients saw 2", [](Fixture& f) { f.log.erase(1); }},
        {"the server's shot log holds another match", [](Fixture& f) { f.log[1]["matchId"] = "m2"; }},
        {"the clients were not in one match", [](Fixture& f) { Find(f.b, "begin", -1)["matchId"] = "m2"; }},
        {"the first client line 2 has no \"monotonicMs\"",
         [](Fixture& f) { Find(f.a, "strike", 1).erase("monotonicMs"); }},
        {"the second client has no \"end\" line", [](Fixture& f) { f.b.pop_back(); }},
        {"the first client did not see the server end the match (stalled)",
         [](Fixture& f) { Find(f.a, "end", -1).update({{"ended", false}, {"stalled", true}}); }},
        {"the second client failed: \"no match started within the time limit\"",
         [](Fixture& f) { Find(f.b, "end", -1)["error"] = "no match started within the time limit"; }},
        {"shot 2: its times are out of order", [](Fixture& f) { Find(f.a, "played", 2)["monotonicMs"] = 299; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // A fresh fixture per case, so one case's change cannot be the cause of the next one's
        // error.
        Fixture f;
        c.spoil(f);
        const tools::MatchTimings t = f.Pair();
        EXPECT_NE(t.error.find(c.says), std::string::npos) << t.error;
        // Even when the fault lies in shot 2 alone, the sound shot 1 must not be returned.
        EXPECT_TRUE(t.shots.empty());
    }
}

// Nearest rank takes the value at position p * n, rounded up, in sorted order, so every figure is
// a value that occurs. For {3, 1, 2}, p50 is rank 1.5, up to 2, giving 2, and p99 is rank 2.97, up
// to 3, giving 3. No values at all give zeros.
TEST(ShotTimings, SpreadIsNearestRank) {
    std::vector<double> hundred;
    // Filled from 100 down to 1, so the right answer depends on SpreadOf ordering the values
    // itself.
    for (int i = 100; i >= 1; --i) {
        hundred.push_back(i);
    }
    // The last twenty elements are the values 20 down to 1: p50 is rank 10, and p99 is rank 19.8,
    // rounded up to 20, the same as the maximum.
    std::vector<double> twenty(hundred.end() - 20, hundred.end());
    const struct {
        std::vector<double> values;
        tools::Spread expected;
    } cases[] = {
        {{}, {0, 0, 0}},
        {{7}, {7, 7, 7}},
        {{3, 1, 2}, {2, 3, 3}},
        {twenty, {10, 20, 20}},
        {hundred, {50, 99, 100}},
    };
    for (const auto& c : cases) {
        const tools::Spread s = tools::SpreadOf(c.values);
        EXPECT_EQ(s.p50, c.expected.p50);
        EXPECT_EQ(s.p99, c.expected.p99);
        EXPECT_EQ(s.max, c.expected.max);
    }
}

} // namespace
